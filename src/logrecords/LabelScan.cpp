#include "logrecords/private/LabelScan.h"

#include "logrecords/private/LineLabels.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmorant {

namespace {

constexpr std::array<QStringView, LineLabelCount> Texts{
    labels::Time,
    labels::TickAmountMarker,
    labels::RunningCountMarker,
    labels::Price,
    labels::Candle,
    labels::Resistance,
    labels::Multiple,
    labels::Strength,
    labels::ActualRatio,
    labels::MinuteRatio,
    labels::QuoteRate,
    labels::ProgramAmount,
    labels::ProgramIncrease,
    labels::QuoteRatio,
    labels::Rank,
    labels::CurrentSymbols,
    labels::CandleSymbols,
    labels::Ja1,
    labels::Da1,
};

// A label is looked for only where its key character stands: the colon that nearly
// every label ends in, or the first character of a label without one. Colons and those
// first characters are few in a line and can be found many characters at a time; at a
// colon, the character before it tells the labels apart.
constexpr char16_t Colon = u':';

constexpr qsizetype keyOffset(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == Colon)
            return i;
    }
    return 0;
}

// The keys that are not colons (each label without a colon), found along with the colons.
constexpr std::array<char16_t, 2> OtherKeys{labels::TickAmountMarker[0].unicode(),
                                            labels::RunningCountMarker[0].unicode()};

constexpr bool otherKeysComplete()
{
    for (const QStringView text : Texts) {
        const qsizetype key = keyOffset(text);
        if (text[key] == Colon)
            continue;
        if (key != 0 || (text[0] != OtherKeys[0] && text[0] != OtherKeys[1]))
            return false;
    }
    return true;
}
static_assert(otherKeysComplete(), "every label without a colon is keyed on its first character");

// Each label's characters, as the scan compares them: the label's units padded with zeros
// to eight, and the label's units' bits in a byte-wise comparison mask of eight units.
struct LabelUnits
{
    std::array<char16_t, 8> padded;
    unsigned compareMask;
    qsizetype size;
};

constexpr std::array<LabelUnits, LineLabelCount> buildUnits()
{
    std::array<LabelUnits, LineLabelCount> units{};
    for (std::size_t label = 0; label < units.size(); ++label) {
        const QStringView text = Texts[label];
        if (text.size() > 8)
            throw "a label longer than one comparison of eight characters";
        for (qsizetype k = 0; k < text.size(); ++k)
            units[label].padded[static_cast<std::size_t>(k)] = text[k].unicode();
        units[label].compareMask = (1u << (2 * text.size())) - 1;
        units[label].size = text.size();
    }
    return units;
}

constexpr std::array<LabelUnits, LineLabelCount> Units = buildUnits();

// The labels a colon may end, by the character before it, spread over a table of 256
// slots by a multiplicative hash with a multiplier that gives every character a slot of
// its own (found when the table is built): a colon costs one look-up and one comparison
// before any label is compared. The labels that share the character (such as the ratios
// ending in "율:") are each compared until one is found there.
using LabelSet = std::uint32_t; // bit k: label k
static_assert(LineLabelCount <= 32, "a label set holds every label");
constexpr LabelSet AllLabels = (LabelSet(1) << LineLabelCount) - 1;

struct Slot
{
    char16_t dispatch = 0;
    LabelSet labels = 0;
};

constexpr std::size_t slotOf(char16_t c, std::uint32_t multiplier)
{
    return ((std::uint32_t(c) * multiplier) >> 8) & 0xFF;
}

// What a colon-keyed label's colon is dispatched on: the character before it.
constexpr bool colonKeyed(QStringView text)
{
    return text[keyOffset(text)] == Colon;
}

constexpr char16_t beforeColon(QStringView text)
{
    return text[keyOffset(text) - 1].unicode();
}

constexpr bool slotsAreUnique(std::uint32_t multiplier)
{
    for (std::size_t a = 0; a < Texts.size(); ++a) {
        for (std::size_t b = 0; b < a; ++b) {
            if (!colonKeyed(Texts[a]) || !colonKeyed(Texts[b]))
                continue;
            const char16_t ca = beforeColon(Texts[a]);
            const char16_t cb = beforeColon(Texts[b]);
            if (ca != cb && slotOf(ca, multiplier) == slotOf(cb, multiplier))
                return false;
        }
    }
    return true;
}

constexpr std::uint32_t findMultiplier()
{
    for (std::uint32_t multiplier = 1; multiplier < 100000; ++multiplier) {
        if (slotsAreUnique(multiplier))
            return multiplier;
    }
    throw "no multiplier gives every dispatch character a slot of its own";
}

constexpr std::uint32_t HashMultiplier = findMultiplier();

constexpr std::array<Slot, 256> buildSlots()
{
    std::array<Slot, 256> table{};
    for (int label = 0; label < LineLabelCount; ++label) {
        const QStringView text = Texts[static_cast<std::size_t>(label)];
        if (!colonKeyed(text))
            continue;
        const char16_t dispatch = beforeColon(text);
        Slot &slot = table[slotOf(dispatch, HashMultiplier)];
        slot.dispatch = dispatch;
        slot.labels |= LabelSet(1) << label;
    }
    return table;
}

constexpr std::array<Slot, 256> Slots = buildSlots();

// Each label's place of its key: the colon's offset in it, 0 for a label keyed on its
// first character.
constexpr std::array<std::uint8_t, LineLabelCount> KeyOffsets = [] {
    std::array<std::uint8_t, LineLabelCount> offsets{};
    for (std::size_t label = 0; label < offsets.size(); ++label)
        offsets[label] = static_cast<std::uint8_t>(keyOffset(Texts[label]));
    return offsets;
}();

// For each label, the labels that may stand at the same key as it: those whose text
// agrees with its own wherever the two, aligned on their keys, overlap. Once a label is
// found at a key, no other needs comparing there.
constexpr std::array<LabelSet, LineLabelCount> AlsoPossible = [] {
    std::array<LabelSet, LineLabelCount> possible{};
    for (std::size_t a = 0; a < possible.size(); ++a) {
        for (std::size_t b = 0; b < possible.size(); ++b) {
            const QStringView ta = Texts[a];
            const QStringView tb = Texts[b];
            const qsizetype shift = keyOffset(ta) - keyOffset(tb); // b's start within a
            bool agree = true;
            for (qsizetype k = 0; k < tb.size(); ++k) {
                const qsizetype inA = shift + k;
                if (inA >= 0 && inA < ta.size() && ta[inA] != tb[k])
                    agree = false;
            }
            if (agree && a != b)
                possible[a] |= LabelSet(1) << b;
        }
    }
    return possible;
}();

// The labels keyed on their own first character, by that character.
constexpr int otherKeyLabel(char16_t key)
{
    for (int label = 0; label < LineLabelCount; ++label) {
        const QStringView text = Texts[static_cast<std::size_t>(label)];
        if (!colonKeyed(text) && text[0] == key)
            return label;
    }
    throw "a key without its label";
}

constexpr std::array<LabelSet, 2> OtherKeyLabels{LabelSet(1) << otherKeyLabel(OtherKeys[0]),
                                                 LabelSet(1) << otherKeyLabel(OtherKeys[1])};

// Whether the label stands at `start`, which leaves room for it in the line.
inline bool labelAt(const char16_t *units, qsizetype size, qsizetype start, int label)
{
    const LabelUnits &key = Units[static_cast<std::size_t>(label)];
#if defined(__SSE2__)
    if (size - start >= 8) {
        // The eight characters from `start` against the label in one comparison.
        const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + start));
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i *>(key.padded.data()));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(line, text)));
        return (same & key.compareMask) == key.compareMask;
    }
#endif
    qsizetype j = 0;
    while (j < key.size && units[start + j] == key.padded[static_cast<std::size_t>(j)])
        ++j;
    return j == key.size;
}

// Compares the labels that a key at `i` may end or begin, among those not found yet;
// returns false once every label has been found.
inline bool tryKey(const char16_t *units, qsizetype size, qsizetype i,
                   std::array<qsizetype, LineLabelCount> &at, LabelSet &found)
{
    const char16_t key = units[i];
    LabelSet candidates = 0;
    if (key == Colon) {
        if (i == 0)
            return true;
        const char16_t dispatch = units[i - 1];
        const Slot &slot = Slots[slotOf(dispatch, HashMultiplier)];
        if (slot.dispatch != dispatch)
            return true;
        candidates = slot.labels;
    } else {
        candidates = key == OtherKeys[0] ? OtherKeyLabels[0] : OtherKeyLabels[1];
    }
    candidates &= ~found;
    while (candidates != 0) {
        const int label = std::countr_zero(candidates);
        candidates &= candidates - 1;
        const qsizetype start = i - KeyOffsets[static_cast<std::size_t>(label)];
        if (start < 0 || size - start < Units[static_cast<std::size_t>(label)].size ||
            !labelAt(units, size, start, label))
            continue;
        at[static_cast<std::size_t>(label)] = start;
        found |= LabelSet(1) << label;
        if (found == AllLabels)
            return false;
        candidates &= AlsoPossible[static_cast<std::size_t>(label)];
    }
    return true;
}

} // namespace

QStringView LabelText(LineLabel label)
{
    return Texts[static_cast<std::size_t>(label)];
}

qsizetype LabelLength(LineLabel label)
{
    return Texts[static_cast<std::size_t>(label)].size();
}

constinit const std::array<qsizetype, LineLabelCount> LabelPositions::m_lengths = [] {
    std::array<qsizetype, LineLabelCount> lengths{};
    for (std::size_t label = 0; label < lengths.size(); ++label)
        lengths[label] = Texts[label].size();
    return lengths;
}();

void LabelPositions::scan(QStringView line, Positions &at)
{
    at.fill(-1);
    LabelSet found = 0;
    const char16_t *const units = line.utf16();
    const qsizetype size = line.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time: one bit for each that is a key.
    const __m128i colons = _mm_set1_epi16(static_cast<short>(Colon));
    const __m128i firstKey = _mm_set1_epi16(static_cast<short>(OtherKeys[0]));
    const __m128i secondKey = _mm_set1_epi16(static_cast<short>(OtherKeys[1]));
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i keys = _mm_or_si128(
            _mm_cmpeq_epi16(block, colons),
            _mm_or_si128(_mm_cmpeq_epi16(block, firstKey), _mm_cmpeq_epi16(block, secondKey)));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(keys, keys))) & 0xFFu;
        while (mask != 0) {
            const qsizetype hit = i + std::countr_zero(mask);
            mask &= mask - 1;
            if (!tryKey(units, size, hit, at, found))
                return;
        }
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = units[i];
        if (c == Colon || c == OtherKeys[0] || c == OtherKeys[1]) {
            if (!tryKey(units, size, i, at, found))
                return;
        }
    }
}

} // namespace velmorant
