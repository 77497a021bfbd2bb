#pragma once

#include <QStringView>
#include <array>
#include <initializer_list>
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

// The first occurrence of each of a set of labels in a line, found in one pass over the
// line: at every character, only the labels that begin with it are compared. Gives the
// same positions as searching for each label on its own (FindLabel).
class LabelPositions
{
public:
    LabelPositions(QStringView line, std::initializer_list<LineLabel> wanted);

    // The label's position, or -1 when it does not occur (or was not asked for).
    qsizetype at(LineLabel label) const { return m_at[static_cast<int>(label)]; }
    bool holds(LineLabel label) const { return at(label) >= 0; }
    // LabelWindow of the line: up to `count` characters after the label.
    std::optional<QStringView> window(LineLabel label, qsizetype count) const;

private:
    QStringView m_line;
    std::array<qsizetype, LineLabelCount> m_at;
};

} // namespace velmorant
