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

// What a key stands for: the character before a colon, or the key itself.
constexpr char16_t dispatchCharacter(QStringView text)
{
    const qsizetype key = keyOffset(text);
    return text[key] == Colon ? text[key - 1].unicode() : text[key].unicode();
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

// Dispatch characters spread over a table of 256 slots by a multiplicative hash, with a
// multiplier that gives every character a slot of its own (found when the table is
// built), so a key costs one look-up and one comparison before the labels are compared.
struct Slot
{
    char16_t dispatch = 0;
    std::uint8_t count = 0;
    std::array<std::uint8_t, 4> labels{};
};

constexpr std::size_t slotOf(char16_t c, std::uint32_t multiplier)
{
    return ((std::uint32_t(c) * multiplier) >> 8) & 0xFF;
}

constexpr bool slotsAreUnique(std::uint32_t multiplier)
{
    for (std::size_t a = 0; a < Texts.size(); ++a) {
        for (std::size_t b = 0; b < a; ++b) {
            const char16_t ca = dispatchCharacter(Texts[a]);
            const char16_t cb = dispatchCharacter(Texts[b]);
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
        const char16_t dispatch = dispatchCharacter(Texts[static_cast<std::size_t>(label)]);
        Slot &slot = table[slotOf(dispatch, HashMultiplier)];
        if (slot.count == slot.labels.size())
            throw "too many labels share a dispatch character";
        slot.dispatch = dispatch;
        slot.labels[slot.count++] = static_cast<std::uint8_t>(label);
    }
    return table;
}

constexpr std::array<Slot, 256> Slots = buildSlots();

// Each label's characters, length and key offset, as plain values for the scan loop.
struct LabelKey
{
    const char16_t *units;
    qsizetype size;
    qsizetype offset;
    std::array<char16_t, 8> padded; // the label's units, then zeros
    unsigned compareMask;           // the label's units' bits in a byte-wise comparison mask
};

constexpr std::array<LabelKey, LineLabelCount> buildKeys()
{
    std::array<LabelKey, LineLabelCount> keys{};
    for (std::size_t label = 0; label < keys.size(); ++label) {
        const QStringView text = Texts[label];
        if (text.size() > 8)
            throw "a label longer than one comparison of eight characters";
        LabelKey &key = keys[label];
        key = {text.utf16(), text.size(), keyOffset(text), {}, 0};
        for (qsizetype k = 0; k < text.size(); ++k)
            key.padded[static_cast<std::size_t>(k)] = text[k].unicode();
        key.compareMask = (1u << (2 * text.size())) - 1;
    }
    return keys;
}

constexpr std::array<LabelKey, LineLabelCount> Keys = buildKeys();

// Whether the label stands at `start`, which leaves room for it in the line.
inline bool labelAt(const char16_t *units, qsizetype size, qsizetype start, const LabelKey &key)
{
#if defined(__SSE2__)
    if (size - start >= 8) {
        // The eight characters from `start` against the label in one comparison.
        const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + start));
        const __m128i label = _mm_loadu_si128(reinterpret_cast<const __m128i *>(key.padded.data()));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(line, label)));
        return (same & key.compareMask) == key.compareMask;
    }
#endif
    qsizetype j = 0;
    while (j < key.size && units[start + j] == key.units[j])
        ++j;
    return j == key.size;
}

// Compares the labels that a key at `i` may end or begin; returns false once every
// label has been found.
inline bool tryKey(const char16_t *units, qsizetype size, qsizetype i,
                   std::array<qsizetype, LineLabelCount> &at, int &open)
{
    const char16_t key = units[i];
    if (key == Colon && i == 0)
        return true;
    const char16_t dispatch = key == Colon ? units[i - 1] : key;
    const Slot &slot = Slots[slotOf(dispatch, HashMultiplier)];
    if (slot.dispatch != dispatch || slot.count == 0)
        return true;
    for (std::uint8_t k = 0; k < slot.count; ++k) {
        const std::uint8_t label = slot.labels[k];
        if (at[label] >= 0)
            continue;
        const LabelKey &entry = Keys[label];
        if (entry.units[entry.offset] != key)
            continue;
        const qsizetype start = i - entry.offset;
        if (start < 0 || size - start < entry.size)
            continue;
        if (labelAt(units, size, start, entry)) {
            at[label] = start;
            if (--open == 0)
                return false;
        }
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
    int open = LineLabelCount;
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
            if (!tryKey(units, size, hit, at, open))
                return;
        }
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = units[i];
        if (c == Colon || c == OtherKeys[0] || c == OtherKeys[1]) {
            if (!tryKey(units, size, i, at, open))
                return;
        }
    }
}

} // namespace velmorant
