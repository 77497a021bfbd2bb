#include "logrecords/LabelScan.h"

#include "logrecords/LineLabels.h"

#include <algorithm>
#include <cstdint>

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

// The labels whose first character has a given low byte: a character whose low byte
// starts no label is passed over with one look-up.
constexpr int MaxPerSlot = 4;
struct Slot
{
    std::uint8_t count = 0;
    std::array<std::uint8_t, MaxPerSlot> labels{};
};

constexpr std::array<Slot, 256> buildSlots()
{
    std::array<Slot, 256> table{};
    for (int label = 0; label < LineLabelCount; ++label) {
        Slot &slot = table[Texts[static_cast<std::size_t>(label)][0].unicode() & 0xFF];
        if (slot.count == MaxPerSlot)
            throw "too many labels share a slot"; // fails the constant evaluation
        slot.labels[slot.count++] = static_cast<std::uint8_t>(label);
    }
    return table;
}

constexpr std::array<Slot, 256> Slots = buildSlots();

} // namespace

QStringView LabelText(LineLabel label)
{
    return Texts[static_cast<std::size_t>(label)];
}

LabelPositions::LabelPositions(QStringView line, std::initializer_list<LineLabel> wanted)
    : m_line(line)
{
    m_at.fill(-1);
    // Labels not asked for count as found already, so they are never compared.
    std::array<bool, LineLabelCount> settled;
    settled.fill(true);
    int open = 0;
    for (const LineLabel label : wanted) {
        if (settled[static_cast<std::size_t>(label)]) {
            settled[static_cast<std::size_t>(label)] = false;
            ++open;
        }
    }

    const char16_t *const units = line.utf16();
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size && open > 0; ++i) {
        const char16_t c = units[i];
        const Slot &slot = Slots[c & 0xFF];
        for (int k = 0; k < slot.count; ++k) {
            const int label = slot.labels[static_cast<std::size_t>(k)];
            const QStringView text = Texts[static_cast<std::size_t>(label)];
            if (settled[static_cast<std::size_t>(label)] || text[0].unicode() != c ||
                size - i < text.size())
                continue;
            qsizetype j = 1;
            while (j < text.size() && units[i + j] == text[j].unicode())
                ++j;
            if (j == text.size()) {
                m_at[static_cast<std::size_t>(label)] = i;
                settled[static_cast<std::size_t>(label)] = true;
                --open;
            }
        }
    }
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
