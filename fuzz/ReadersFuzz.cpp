// Feeds arbitrary UTF-16 text through both log-line readers and the text rules.
// Input: one option byte, then the line as native char16_t units.
//   bit 0: ',' instead of '.' as decimal separator
//   bit 1: the chart title already names a stock
//   bit 2: keep the line values from the previous input (as the replay does)
// A line may end in a value or in RangeError / ConversionError; anything else, and
// any broken invariant of the read values, aborts. The one-pass readers must also give
// exactly what the straight label-by-label rules give: the same values, the same title
// and the same error with the same reason.
#include "logrecords/NumberConversions.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/TextRules.h"
#include "readers/PlainReaders.h"
#include "readers/StraightReaders.h"

#include <QString>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// Prints the broken rule and the offending text, converted to UTF-8, then aborts so the fuzzer
// records the current input as a crash.
[[noreturn]] void finding(const char *what, QStringView text = {})
{
    std::fprintf(stderr, "invariant broken: %s [%s]\n", what,
                 text.toString().toStdString().c_str());
    std::abort();
}

// Calls finding only when the condition fails, so passing checks cost nothing beyond the test
// itself.
void check(bool holds, const char *what, QStringView text = {})
{
    if (!holds)
        finding(what, text);
}

void checkLevel(float value, float level, const char *name)
{
    check(value == 0.0f || value == level, name);
}

// Checks each text helper against an independent route to the same answer: FindLabel against
// indexOf, NthPiece against SplitText, the throwing parsers against their Try forms, and
// TryParseDecimal against strtof.
void checkTextRules(QStringView line, QChar separator)
{
    for (const QStringView label :
         {QStringView(u" 강도:"), QStringView(u" 프금액: "), QStringView(u"현재가:"),
          QStringView(u"ja1:"), QStringView(u"  "), QStringView(u"a")})
        check(FindLabel(line, label) == line.indexOf(label), "FindLabel differs from indexOf",
              line);

    // For every separator, NthPiece must match piece(i) at each index and give nothing at index
    // size(). The count is separators plus one, so "a  b" split on ' ' gives 3 pieces, the middle
    // one empty.
    for (const QChar sep : {QChar(u' '), QChar(u':'), QChar(u'/')}) {
        const SplitPieces pieces = SplitText(line, sep);
        for (qsizetype i = 0; i <= pieces.size(); ++i) {
            const auto nth = NthPiece(line, sep, i);
            if (i == pieces.size())
                check(!nth.has_value(), "NthPiece past the end", line);
            else
                check(nth.has_value() && *nth == pieces.piece(i), "NthPiece differs", line);
        }
        // Empty text is the one exception to the count rule: it has zero separators but yields
        // zero pieces, not one.
        if (line.isEmpty())
            check(pieces.size() == 0, "empty text has pieces");
        else
            check(pieces.size() == line.count(sep) + 1, "piece count", line);
    }

    // Whatever DelComma returns must contain none of the listed characters.
    const QString cleaned = DelComma(line);
    for (const QChar c : cleaned)
        check(QStringView(u",+-%:; ●◆").indexOf(c) < 0, "DelComma left a character", line);

    // Any text the 32-bit parser accepts must also parse as 64-bit with the same value.
    const auto asInt32 = TryParseInt32(line);
    const auto asInt64 = TryParseInt64(line);
    if (asInt32)
        check(asInt64 && *asInt64 == *asInt32, "32- and 64-bit integer differ", line);
    // ParseInt32 must throw ConversionError exactly when TryParseInt32 returns nothing, and must
    // agree on the value otherwise.
    try {
        const qint32 value = ParseInt32(line);
        check(asInt32 && *asInt32 == value, "ParseInt32 differs from TryParseInt32", line);
    } catch (const ConversionError &) {
        check(!asInt32, "ParseInt32 refused what TryParseInt32 took", line);
    }

    const auto decimal = TryParseDecimal(line, separator);
    if (decimal) {
        check(std::isfinite(*decimal), "decimal not finite", line);
        // Cross-check against the C library on the same text in "C" form.
        std::string c;
        // The chosen separator becomes '.', so strtof reads the same number in the C form.
        for (const QChar ch : line)
            c.push_back(ch == separator ? '.' : char(ch.unicode()));
        errno = 0;
        char *end = nullptr;
        const float reference = std::strtof(c.c_str(), &end);
        // Out-of-range results are skipped because strtof then returns a clamped or denormal value
        // rather than the parsed one.
        if (errno != ERANGE)
            check(reference == *decimal, "decimal differs from strtof", line);
    }
    try {
        const float value = ParseDecimal(line, separator);
        check(decimal && *decimal == value, "ParseDecimal differs from TryParseDecimal", line);
    } catch (const ConversionError &) {
        check(!decimal, "ParseDecimal refused what TryParseDecimal took", line);
    }
}

// Run only after both readers finish without throwing: the price is non-negative, every listed
// float is finite, and each respects its cap.
void checkValues(const LineValues &v, QStringView line)
{
    check(v.real_now >= 0, "negative price", line);
    for (const float f : {v.middlevalue, v.newBaesu, v.jnAng, v.meRatio, v.Silmin, v.sunMedo,
                          v.Ang8, v.proRatio, v.tmpReal3, v.ja1, v.da1})
        check(std::isfinite(f), "value not finite", line);
    check(v.newBaesu <= 16 && v.jnAng <= 16 && v.meRatio <= 16 && v.sunMedo <= 16 &&
              v.proRatio <= 16,
          "cap 16", line);
    check(v.Silmin <= 20 && v.tmpReal3 <= 20, "cap 20", line);
    check(v.Ang8 >= -16 && v.Ang8 <= 16, "amount range", line);

    checkLevel(v.baehap, 15.5f, "baehap");
    checkLevel(v.silhap, 15.0f, "silhap");
    checkLevel(v.HoSRatio, 14.5f, "HoSRatio");
    checkLevel(v.HoGetRatio, 14.0f, "HoGetRatio");
    checkLevel(v.amtRatio, 13.5f, "amtRatio");
    checkLevel(v.Ang5, 13.0f, "Ang5");
    checkLevel(v.Ang3, 12.2f, "Ang3");
    checkLevel(v.Ang1, 11.5f, "Ang1");
    checkLevel(v.Ang6, 9.5f, "Ang6");
    checkLevel(v.Ang9, 16.0f, "Ang9");
    checkLevel(v.Ang2, 11.7f, "Ang2");
    checkLevel(v.Ang10, 11.2f, "Ang10");
    checkLevel(v.Ang11, 11.0f, "Ang11");
    checkLevel(v.Ang7, 11.9f, "Ang7");

    // The symbol label may hold only characters from this set, each at most once, and at most 24
    // units.
    const QStringView symbolSet = u"jd=탈킹국피처디긍홋소주시바준꿈실백북사작솟송손k산";
    check(v.simboljang.size() <= 24, "symbol label too long", line);
    for (qsizetype i = 0; i < v.simboljang.size(); ++i) {
        check(symbolSet.indexOf(v.simboljang[i]) >= 0, "foreign symbol", line);
        // indexOf finds the first occurrence, so a character seen before index i makes the result
        // differ from i.
        check(i == 0 || v.simboljang.indexOf(v.simboljang[i]) == i, "repeated symbol", line);
    }

    check(v.hh.size() <= 2 && v.mm.size() <= 2 && v.ss.size() <= 2, "time text length", line);
    // Each time part is at most two units, and logtime must be exactly those parts joined by
    // colons, e.g. "09", "15", "30" gives "09:15:30".
    check(v.logtime == v.hh + u':' + v.mm + u':' + v.ss, "logtime", line);
}

// Everything one reader pair produced for a line, kept so two pairs can be compared field by
// field.
struct Outcome
{
    LineValues values;
    QString title;
    int error = 0; // 0 none, 1 RangeError, 2 ConversionError
    QString reason;
};

using ValueReader = void (*)(QStringView, QStringView, QString &, LineValues &,
                             const NumberFormat &);
using RankReader = void (*)(QStringView, LineValues &, const NumberFormat &);

Outcome readWith(ValueReader readValues, RankReader readRanks, QStringView line,
                 QStringView fileName, const QString &title, const LineValues &start,
                 const NumberFormat &format)
{
    // Starts from copies of the given values and title, so both reader pairs see identical state.
    // Fields written before a throw stay in the outcome, so partial results are compared too.
    Outcome outcome{start, title, 0, {}};
    try {
        readValues(line, fileName, outcome.title, outcome.values, format);
        readRanks(line, outcome.values, format);
    } catch (const RangeError &error) {
        outcome.error = 1;
        outcome.reason = error.reason();
    } catch (const ConversionError &error) {
        outcome.error = 2;
        outcome.reason = error.reason();
    }
    return outcome;
}

// Compares bit patterns, so a NaN matches a NaN with the same bits, while -0 and +0 count as
// different.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void checkSameOutcome(const Outcome &fast, const Outcome &straight, QStringView line)
{
    check(fast.error == straight.error, "one-pass and straight readers differ in the error", line);
    check(fast.reason == straight.reason, "error reasons differ", line);
    check(fast.title == straight.title, "titles differ", line);
    const LineValues &a = fast.values;
    const LineValues &b = straight.values;
    check(a.hh == b.hh && a.mm == b.mm && a.ss == b.ss && a.logtime == b.logtime, "times differ",
          line);
    check(a.real_now == b.real_now && a.m1 == b.m1 && a.m2 == b.m2 && a.s1 == b.s1 && a.s2 == b.s2,
          "prices differ", line);
    check(a.simboljang == b.simboljang, "symbol labels differ", line);
    // A member-pointer table lets one loop compare every float field with the bitwise rule.
    const float LineValues::*floats[] = {
        &LineValues::middlevalue, &LineValues::newBaesu, &LineValues::jnAng,  &LineValues::meRatio,
        &LineValues::Silmin,      &LineValues::sunMedo,  &LineValues::Ang8,   &LineValues::proRatio,
        &LineValues::tmpReal3,    &LineValues::baehap,   &LineValues::silhap, &LineValues::HoSRatio,
        &LineValues::HoGetRatio,  &LineValues::amtRatio, &LineValues::Ang5,   &LineValues::Ang3,
        &LineValues::Ang1,        &LineValues::Ang6,     &LineValues::Ang9,   &LineValues::Ang2,
        &LineValues::Ang10,       &LineValues::Ang11,    &LineValues::Ang7,   &LineValues::ja1,
        &LineValues::da1};
    for (const auto field : floats)
        check(sameFloat(a.*field, b.*field), "a value differs", line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Persists across inputs within one fuzzing process. It is used only when bit 2 is set, so
    // values from earlier lines feed later ones.
    static LineValues carried;
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    // A trailing odd byte is dropped. For example, size 6 gives (6-1)/2 = 2 units and ignores the
    // last byte.
    const qsizetype units = qsizetype((size - 1) / 2);
    QString line(units, Qt::Uninitialized);
    // Bytes are copied as-is, so units are read in the machine's native byte order.
    std::memcpy(line.data(), data + 1, std::size_t(units) * 2);

    const NumberFormat format{(options & 1) ? u',' : u'.', u':'};
    const QString fileName = u"20240315.log"_s;
    QString title = (options & 2) ? u"20240315.log 종목번호:1 2"_s : fileName;
    const QString titleBefore = title;
    LineValues fresh;
    LineValues &values = (options & 4) ? carried : fresh;

    // The text rules get the raw line before any reader sees it.
    checkTextRules(line, format.decimalSeparator);

    // Both pairs read from copies, leaving title and values untouched for the real read below.
    const Outcome fast =
        readWith(&ReadValueFields, &ReadRankAndSymbolFields, line, fileName, title, values, format);
    const Outcome straight =
        readWith(&straight::ReadValueFields, &straight::ReadRankAndSymbolFields, line, fileName,
                 title, values, format);
    checkSameOutcome(fast, straight, line);

    // The real read updates title and the possibly carried values in place. A RangeError or
    // ConversionError is an allowed end, so it skips the remaining checks without aborting.
    try {
        ReadValueFields(line, fileName, title, values, format);
        ReadRankAndSymbolFields(line, values, format);
        checkValues(values, line);
        // The title may change only on a line holding one of the two markers. Any changed title
        // must begin with the file name followed by " 종목번호:".
        if (!line.contains(u"초봉체결금") && !line.contains(u"누적카운트"))
            check(title == titleBefore, "title changed without a marker", line);
        if (title != titleBefore)
            check(title.startsWith(fileName + u" 종목번호:"_s), "title form", line);
    } catch (const RangeError &) {
    } catch (const ConversionError &) {
    }
    return 0;
}
