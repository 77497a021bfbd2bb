#include "daylog/DaySearchPlan.h"

#include "daylog/CaseVariants.h"
#include "daylog/Cp949Characters.h"
#include "daylog/DayLineMatcher.h"
#include "daylog/RequiredLiteral.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace velmorant {

namespace {

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// What the kept bytes of a day can hold and how they write it.
class KeptEncoding
{
public:
    explicit KeptEncoding(DayLogText::Storage storage)
        : m_cp949(storage == DayLogText::Storage::Cp949Bytes)
    {
    }

    bool isCp949() const { return m_cp949; }

    // Whether a decoded line can hold the character. Line ends are never part of a line.
    bool holds(char32_t c) const
    {
        if (c == U'\n' || c == U'\r')
            return false;
        if (m_cp949)
            return Cp949HasCharacter(c);
        return c <= QChar::LastValidCodePoint && !QChar::isSurrogate(c);
    }
    // The bytes of the character, when it has one form only.
    std::optional<QByteArray> bytesOf(char32_t c) const
    {
        if (!holds(c))
            return std::nullopt;
        if (m_cp949)
            return Cp949BytesOf(c);
        return QString::fromUcs4(&c, 1).toUtf8();
    }

private:
    bool m_cp949;
};

// One character of the text sought, as the bytes can find it.
struct PlannedCharacter
{
    enum class Kind {
        Exact,      // its bytes, exactly
        EitherCase, // an ASCII letter in either case, and lines with `variants` checked
        Unsure,     // bytes cannot find it on their own: lines must be checked
        Absent,     // no line can hold it, nor anything it matches
    };
    Kind kind = Kind::Unsure;
    QByteArray bytes;
    std::vector<QByteArray> variants;
};

PlannedCharacter planCharacter(char32_t c, Qt::CaseSensitivity cs, const KeptEncoding &encoding)
{
    using Kind = PlannedCharacter::Kind;
    PlannedCharacter planned;
    if (cs == Qt::CaseSensitive) {
        if (!encoding.holds(c)) {
            planned.kind = Kind::Absent;
        } else if (const std::optional<QByteArray> bytes = encoding.bytesOf(c)) {
            planned.kind = Kind::Exact;
            planned.bytes = *bytes;
        }
        return planned;
    }
    // Ignoring case, the character matches every one of its case variants a line can hold.
    std::vector<char32_t> others;
    for (const char32_t variant : CaseVariants(c)) {
        const bool asciiTwin = isAsciiLetter(c) && variant < 0x80 && (variant | 0x20) == (c | 0x20);
        if (variant != c && !asciiTwin && encoding.holds(variant))
            others.push_back(variant);
    }
    if (isAsciiLetter(c)) {
        planned.kind = Kind::EitherCase;
        planned.bytes = QByteArray(1, static_cast<char>(c));
        for (const char32_t other : others) {
            const std::optional<QByteArray> bytes = encoding.bytesOf(other);
            if (!bytes)
                return PlannedCharacter{}; // held in forms the bytes cannot all find
            planned.variants.push_back(*bytes);
        }
        return planned;
    }
    if (!others.empty())
        return planned;
    if (!encoding.holds(c)) {
        planned.kind = Kind::Absent;
    } else if (const std::optional<QByteArray> bytes = encoding.bytesOf(c)) {
        planned.kind = Kind::Exact;
        planned.bytes = *bytes;
    }
    return planned;
}

// The plan for finding `text` in the bytes: the longest run of its characters that bytes can
// find, certain when that run is the whole of a text sought as it is.
DaySearchPlan planText(QStringView text, Qt::CaseSensitivity cs, const KeptEncoding &encoding,
                       bool &wholeText)
{
    wholeText = false;
    using Kind = PlannedCharacter::Kind;
    std::vector<PlannedCharacter> characters;
    for (const char32_t c : text.toUcs4()) {
        characters.push_back(planCharacter(c, cs, encoding));
        if (characters.back().kind == Kind::Absent)
            return DaySearchPlan{}; // no line can match
    }

    std::size_t bestStart = 0;
    std::size_t bestEnd = 0;
    qsizetype bestBytes = 0;
    for (std::size_t start = 0; start < characters.size();) {
        if (characters[start].kind == Kind::Unsure) {
            ++start;
            continue;
        }
        std::size_t end = start;
        qsizetype bytes = 0;
        for (; end < characters.size() && characters[end].kind != Kind::Unsure; ++end)
            bytes += characters[end].bytes.size();
        if (bytes > bestBytes) {
            bestStart = start;
            bestEnd = end;
            bestBytes = bytes;
        }
        start = end;
    }

    DaySearchPlan plan;
    plan.cp949 = encoding.isCp949();
    if (bestBytes == 0) {
        plan.kind = DaySearchPlan::Kind::EveryLine;
        return plan;
    }
    plan.kind = DaySearchPlan::Kind::Bytes;
    wholeText = bestStart == 0 && bestEnd == characters.size();
    for (std::size_t i = bestStart; i < bestEnd; ++i) {
        const PlannedCharacter &character = characters[i];
        if (character.kind == Kind::EitherCase)
            plan.pattern.appendEitherCase(character.bytes.front());
        else
            plan.pattern.appendExact(character.bytes);
        for (const QByteArray &variant : character.variants) {
            BytePattern pattern;
            pattern.appendExact(variant);
            plan.variants.push_back(std::move(pattern));
        }
    }
    return plan;
}

DaySearchPlan planFor(const DaySearchQuery &query, DayLogText::Storage storage)
{
    if (query.text.isEmpty())
        return {};
    if (query.regularExpression && !DayLineMatcher(query).isValid())
        return {};
    const KeptEncoding encoding(storage);
    if (storage == DayLogText::Storage::Decoded) {
        DaySearchPlan plan;
        plan.kind = DaySearchPlan::Kind::EveryLine;
        return plan;
    }
    bool wholeText = false;
    if (!query.regularExpression) {
        DaySearchPlan plan = planText(query.text, query.caseSensitivity, encoding, wholeText);
        plan.certain = wholeText;
        return plan;
    }
    const RequiredText literal = RequiredLiteral(query.text);
    if (literal.text.isEmpty()) {
        DaySearchPlan plan;
        plan.kind = DaySearchPlan::Kind::EveryLine;
        return plan;
    }
    DaySearchPlan plan = planText(literal.text, query.caseSensitivity, encoding, wholeText);
    // The first place the bytes find is where a match may first start, unless the text holds
    // characters the bytes do not look for, or other forms of its letters hide places before it.
    plan.matchFromPattern = literal.startsMatch && wholeText && plan.variants.empty();
    return plan;
}

// Bytes of the day that tell how often each byte stands in it.
constexpr qsizetype SampleBytes = 256 * 1024;

} // namespace

DaySearchPlan PlanDaySearch(const DaySearchQuery &query, const DayLogText &day)
{
    DaySearchPlan plan = planFor(query, day.storage());
    std::array<std::uint32_t, 256> counts{};
    const QByteArrayView bytes = day.keptBytes();
    for (const char byte : bytes.first(std::min(bytes.size(), SampleBytes)))
        ++counts[static_cast<unsigned char>(byte)];
    plan.pattern.chooseAnchors(counts);
    return plan;
}

} // namespace velmorant
