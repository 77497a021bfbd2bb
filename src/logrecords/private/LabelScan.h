#pragma once

#include <QStringView>
#include <algorithm>
#include <array>
#include <optional>

namespace velmorant {

// The labels of a log line, by the field they introduce.
enum class LineLabel : int {
    Time,
    TickAmountMarker,
    RunningCountMarker,
    Price,
    Candle,
    Resistance,
    Multiple,
    Strength,
    ActualRatio,
    MinuteRatio,
    QuoteRate,
    ProgramAmount,
    ProgramIncrease,
    QuoteRatio,
    Rank,
    CurrentSymbols,
    CandleSymbols,
    Ja1,
    Da1,
};
inline constexpr int LineLabelCount = static_cast<int>(LineLabel::Da1) + 1;

QStringView LabelText(LineLabel label);
// The number of characters of the label.
qsizetype LabelLength(LineLabel label);

// The first occurrence of every label in a line, found in one pass over the line: each
// label is keyed by its colon (or, without one, by its first character), and only at
// such a character is it compared. Gives the same positions as searching for each label
// on its own (FindLabel).
class LabelPositions
{
public:
    using Positions = std::array<qsizetype, LineLabelCount>;

    // The positions in `line`, found in one scan of it.
    static LabelPositions find(QStringView line)
    {
        Positions at;
        scan(line, at);
        return LabelPositions(line, at);
    }
    // Positions found before in a line of the same text as `line`.
    static LabelPositions known(QStringView line, const Positions &at)
    {
        return LabelPositions(line, at);
    }

    QStringView line() const { return m_line; }
    const Positions &positions() const { return m_at; }

    // The label's position, or -1 when it does not occur.
    qsizetype at(LineLabel label) const { return m_at[static_cast<int>(label)]; }
    bool holds(LineLabel label) const { return at(label) >= 0; }
    // LabelWindow of the line: up to `count` characters after the label.
    std::optional<QStringView> window(LineLabel label, qsizetype count) const
    {
        const qsizetype found = at(label);
        if (found < 0)
            return std::nullopt;
        const qsizetype start = found + m_lengths[static_cast<int>(label)];
        return m_line.sliced(start, std::clamp<qsizetype>(count, 0, m_line.size() - start));
    }

private:
    LabelPositions(QStringView line, const Positions &at) : m_line(line), m_at(at) {}
    static void scan(QStringView line, Positions &at);

    QStringView m_line;
    Positions m_at;
    static const std::array<qsizetype, LineLabelCount> m_lengths;
};

} // namespace velmorant
