// Reads the rank kinds, the current and 20-candle signal symbols and the two
// numbers ja1 and da1 of one log line into flag levels and the symbol label.
// The labels are found in one pass over the line, the kind words in one pass over the
// rank window and the symbols in one pass over the symbol text.
#include "logrecords/TextInPlace.h"
#include "logrecords/TextRules.h"
#include "logrecords/private/FieldReading.h"
#include "logrecords/private/LabelScan.h"
#include "logrecords/private/LineLabels.h"
#include "logrecords/private/OnePassReaders.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmorant {

using namespace fieldreading;

namespace {

// Which of a list of characters a character is, by one look-up on its low byte and at
// most four comparisons.
template <std::size_t N> class CharIndex
{
public:
    explicit constexpr CharIndex(const std::array<char16_t, N> &chars) : m_chars(chars)
    {
        for (auto &slot : m_slots)
            slot.fill(-1);
        for (std::size_t i = 0; i < N; ++i) {
            auto &slot = m_slots[chars[i] & 0xFF];
            std::size_t k = 0;
            while (slot[k] >= 0)
                ++k; // four characters never share a low byte here (checked when built)
            slot[k] = static_cast<std::int8_t>(i);
        }
    }

    // The character's position in the list, or -1.
    constexpr int indexOf(char16_t c) const
    {
        for (const std::int8_t i : m_slots[c & 0xFF]) {
            if (i < 0)
                return -1;
            if (m_chars[static_cast<std::size_t>(i)] == c)
                return i;
        }
        return -1;
    }

private:
    std::array<char16_t, N> m_chars;
    std::array<std::array<std::int8_t, 4>, 256> m_slots{};
};

// The distinct first characters of the kind words, each with the kind words that start
// with it (bit k: RankKinds[k]).
struct RankFirstCharacter
{
    char16_t character = 0;
    std::uint32_t kinds = 0;
};

constexpr std::size_t countRankFirstCharacters()
{
    std::size_t count = 0;
    for (std::size_t k = 0; k < labels::RankKinds.size(); ++k) {
        bool seen = false;
        for (std::size_t j = 0; j < k; ++j)
            seen = seen || labels::RankKinds[j].word[0] == labels::RankKinds[k].word[0];
        count += seen ? 0 : 1;
    }
    return count;
}

constexpr std::array<RankFirstCharacter, countRankFirstCharacters()> RankFirsts = [] {
    std::array<RankFirstCharacter, countRankFirstCharacters()> firsts{};
    std::size_t count = 0;
    for (std::size_t k = 0; k < labels::RankKinds.size(); ++k) {
        const char16_t c = labels::RankKinds[k].word[0].unicode();
        std::size_t at = 0;
        while (at < count && firsts[at].character != c)
            ++at;
        if (at == count)
            firsts[count++].character = c;
        firsts[at].kinds |= std::uint32_t(1) << k;
    }
    return firsts;
}();
static_assert(labels::RankKinds.size() <= 32, "one bit a kind word");
static_assert(
    [] {
        for (const labels::RankKind &kind : labels::RankKinds) {
            if (kind.word.size() != 2)
                return false;
        }
        return true;
    }(),
    "every kind word is two characters");

// Which of the first characters a character is.
constexpr CharIndex RankFirstIndex = [] {
    std::array<char16_t, RankFirsts.size()> characters{};
    for (std::size_t i = 0; i < RankFirsts.size(); ++i)
        characters[i] = RankFirsts[i].character;
    return CharIndex(characters);
}();

// The kind words that start with `c`, one bit each.
constexpr std::uint32_t kindsStartingWith(char16_t c)
{
    const int first = RankFirstIndex.indexOf(c);
    return first < 0 ? 0 : RankFirsts[static_cast<std::size_t>(first)].kinds;
}

constexpr CharIndex Leads(labels::LeadSymbols);
constexpr CharIndex Trails(labels::TrailSymbols);

bool hasCharacter(QStringView text, char16_t c)
{
    for (const QChar unit : text) {
        if (unit.unicode() == c)
            return true;
    }
    return false;
}

// The rank window runs on over the following fields; a kind word anywhere in its
// 100 characters counts.
void readRankKinds(const LabelPositions &found, LineValues &values)
{
    const auto window = found.window(LineLabel::Rank, labels::RankWindow);
    if (!window)
        return;
    const char16_t *const units = window->utf16();
    const qsizetype last = window->size() - 1; // a word starts before the last character
    std::uint32_t held = 0;
    // Only where a kind word's first character stands is its second compared.
    const auto wordAt = [&](qsizetype i) {
        std::uint32_t kinds = kindsStartingWith(units[i]);
        while (kinds != 0) {
            const int k = std::countr_zero(kinds);
            kinds &= kinds - 1;
            if (labels::RankKinds[static_cast<std::size_t>(k)].word[1].unicode() == units[i + 1])
                held |= std::uint32_t(1) << k;
        }
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // The first characters are few: they are found eight characters at a time, and the
    // rest of the window (digits, blanks, the symbols and labels that follow) is passed over.
    for (; i + 8 <= last; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        __m128i firsts = _mm_setzero_si128();
        for (const RankFirstCharacter &first : RankFirsts)
            firsts = _mm_or_si128(
                firsts,
                _mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(first.character))));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(firsts, firsts))) & 0xFFu;
        while (mask != 0) {
            wordAt(i + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < last; ++i)
        wordAt(i);
    for (std::size_t k = 0; k < labels::RankKinds.size(); ++k) {
        const labels::RankKind &kind = labels::RankKinds[k];
        values.*kind.field = (held >> k) & 1u ? kind.level : 0.0f;
    }
}

// The symbol text is up to ten characters after "현재기호:", ending early at a ":".
void readCurrentSymbols(QStringView line, const LabelPositions &found, LineValues &values)
{
    const qsizetype at = found.at(LineLabel::CurrentSymbols);
    if (at < 0)
        return;
    const QStringView window =
        line.sliced(at, std::min<qsizetype>(labels::CurrentSymbolsWindow, line.size() - at));
    const QStringView symbols = RequirePiece(window, u':', 1, labels::CurrentSymbols);

    int lead = -1;
    std::uint32_t trails = 0;
    bool symbolS = false;
    bool volume = false;
    for (const QChar unit : symbols) {
        const char16_t c = unit.unicode();
        lead = std::max(lead, Leads.indexOf(c));
        if (const int trail = Trails.indexOf(c); trail >= 0)
            trails |= 1u << trail;
        symbolS = symbolS || c == labels::SymbolS;
        volume = volume || c == labels::SymbolVolume;
    }
    values.Ang2 = symbolS ? labels::SymbolSLevel : 0.0f;
    values.Ang10 = volume ? labels::VolumeLevel : 0.0f;

    // The last lead symbol of the list that the text holds, then every trail symbol it
    // holds, in the list's order.
    std::array<char16_t, 1 + labels::TrailSymbols.size()> label;
    std::size_t size = 0;
    if (lead >= 0)
        label[size++] = labels::LeadSymbols[static_cast<std::size_t>(lead)];
    for (; trails != 0; trails &= trails - 1)
        label[size++] = labels::TrailSymbols[static_cast<std::size_t>(std::countr_zero(trails))];
    CopyCharactersInPlace(values.simboljang,
                          QStringView(label.data(), static_cast<qsizetype>(size)));
}

// Pieces 1 to 3 of the 20-candle list, cut once; a test that reaches past the last
// piece fails there, as reading the pieces one by one would.
class CandlePieces
{
public:
    explicit CandlePieces(QStringView window) : m_window(window)
    {
        if (window.isEmpty())
            return;
        const auto blankFrom = [&window](qsizetype from) -> qsizetype {
            for (qsizetype i = from; i < window.size(); ++i) {
                if (window[i] == u' ')
                    return i;
            }
            return -1;
        };
        qsizetype start = 0;
        while (m_count < static_cast<qsizetype>(m_pieces.size())) {
            const qsizetype blank = blankFrom(start);
            m_pieces[static_cast<std::size_t>(m_count++)] =
                window.sliced(start, (blank < 0 ? window.size() : blank) - start);
            if (blank < 0)
                break;
            start = blank + 1;
        }
    }

    bool has(qsizetype index, char16_t symbol) const
    {
        if (index >= m_count)
            RequirePiece(m_window, u' ', index, labels::CandleSymbols); // throws
        return hasCharacter(m_pieces[static_cast<std::size_t>(index)], symbol);
    }

private:
    QStringView m_window;
    std::array<QStringView, 4> m_pieces;
    qsizetype m_count = 0;
};

void readCandleSymbols(const LabelPositions &found, LineValues &values)
{
    const auto window = found.window(LineLabel::CandleSymbols, labels::CandleSymbolsWindow);
    if (!window)
        return;
    const CandlePieces pieces(*window);
    const auto anyPieceHas = [&](char16_t symbol) {
        return pieces.has(1, symbol) || pieces.has(2, symbol) || pieces.has(3, symbol);
    };

    qint32 ssBKcnt = 0;
    if (pieces.has(1, labels::SymbolRise) && pieces.has(2, labels::SymbolRise) &&
        pieces.has(3, labels::SymbolRise))
        ++ssBKcnt;
    if (anyPieceHas(labels::SymbolVolume)) {
        ++ssBKcnt;
        values.Ang10 = labels::VolumeLevel;
    }
    values.Ang11 = ssBKcnt == 2 ? labels::CandleSignalLevel : 0.0f;
    if (anyPieceHas(labels::SymbolSignal))
        values.Ang11 = labels::CandleSignalLevel;
    values.Ang7 = pieces.has(1, labels::SymbolRise) ? labels::RiseFirstCandleLevel : 0.0f;
}

// "ja1: n" and "da1: n": the number after the blank, bounded by the window.
void readNumber(const LabelPositions &found, LineLabel label, qsizetype windowSize, float &field,
                const NumberFormat &format)
{
    const auto window = found.window(label, windowSize);
    if (!window)
        return;
    const QStringView text = LabelText(label);
    field = RequireDecimal(RequirePiece(*window, u' ', 1, text), text, format);
}

} // namespace

void ReadRankAndSymbolFieldsAtLabels(QStringView line, const LabelPositions &found,
                                     LineValues &values, const NumberFormat &format)
{
    using enum LineLabel;
    values.zeroRankAndSymbolFields();
    readRankKinds(found, values);
    readCurrentSymbols(line, found, values);
    readCandleSymbols(found, values);
    readNumber(found, Ja1, labels::Ja1Window, values.ja1, format);
    readNumber(found, Da1, labels::Da1Window, values.da1, format);
}

} // namespace velmorant
