#include "logrecords/LabelScan.h"

#include "logrecords/LineLabels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

// A label's key: its first character that is not a blank (blanks are everywhere in a
// line), and how far into the label that character stands.
constexpr qsizetype anchorOffset(QStringView text)
{
    qsizetype offset = 0;
    while (offset + 1 < text.size() && text[offset] == u' ')
        ++offset;
    return offset;
}

// Keys spread over a table of 256 slots by a multiplicative hash; the multiplier is one
// that gives every key a slot of its own (checked when the table is built), so a
// character is passed over after one look-up and one comparison.
constexpr std::uint32_t HashMultiplier = 156;
constexpr std::size_t slotOf(char16_t c)
{
    return ((std::uint32_t(c) * HashMultiplier) >> 8) & 0xFF;
}

struct Slot
{
    char16_t anchor = 0;
    std::uint8_t count = 0;
    std::array<std::uint8_t, 2> labels{};
};

constexpr std::array<Slot, 256> buildSlots()
{
    std::array<Slot, 256> table{};
    for (int label = 0; label < LineLabelCount; ++label) {
        const QStringView text = Texts[static_cast<std::size_t>(label)];
        const char16_t anchor = text[anchorOffset(text)].unicode();
        Slot &slot = table[slotOf(anchor)];
        if (slot.count > 0 && slot.anchor != anchor)
            throw "two label keys share a slot: choose another multiplier";
        if (slot.count == slot.labels.size())
            throw "too many labels share a key";
        slot.anchor = anchor;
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
};

constexpr std::array<LabelKey, LineLabelCount> buildKeys()
{
    std::array<LabelKey, LineLabelCount> keys{};
    for (std::size_t label = 0; label < keys.size(); ++label)
        keys[label] = {Texts[label].utf16(), Texts[label].size(), anchorOffset(Texts[label])};
    return keys;
}

constexpr std::array<LabelKey, LineLabelCount> Keys = buildKeys();

struct ScanMemo
{
    std::vector<char16_t> line;
    std::array<qsizetype, LineLabelCount> at{};
    bool valid = false;
};

} // namespace

QStringView LabelText(LineLabel label)
{
    return Texts[static_cast<std::size_t>(label)];
}

void LabelPositions::scan(QStringView line, Positions &at)
{
    at.fill(-1);
    int open = LineLabelCount;
    const char16_t *const units = line.utf16();
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        const Slot &slot = Slots[slotOf(c)];
        if (slot.anchor != c || slot.count == 0)
            continue;
        for (std::uint8_t k = 0; k < slot.count; ++k) {
            const std::uint8_t label = slot.labels[k];
            if (at[label] >= 0)
                continue;
            const LabelKey &key = Keys[label];
            const qsizetype start = i - key.offset;
            if (start < 0 || size - start < key.size)
                continue;
            qsizetype j = 0;
            while (j < key.size && units[start + j] == key.units[j])
                ++j;
            if (j == key.size) {
                at[label] = start;
                if (--open == 0)
                    return;
            }
        }
    }
}

LabelPositions LabelPositions::of(QStringView line)
{
    thread_local ScanMemo memo;
    const std::size_t size = static_cast<std::size_t>(line.size());
    if (memo.valid && memo.line.size() == size &&
        std::memcmp(memo.line.data(), line.utf16(), size * sizeof(char16_t)) == 0)
        return LabelPositions(line, memo.at);
    memo.valid = false;
    memo.line.assign(line.utf16(), line.utf16() + size);
    scan(line, memo.at);
    memo.valid = true;
    return LabelPositions(line, memo.at);
}

std::optional<QStringView> LabelPositions::window(LineLabel label, qsizetype count) const
{
    const qsizetype found = at(label);
    if (found < 0)
        return std::nullopt;
    const qsizetype start = found + LabelText(label).size();
    return m_line.sliced(start, std::clamp<qsizetype>(count, 0, m_line.size() - start));
}

} // namespace velmorant
