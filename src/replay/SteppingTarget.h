// What the step keys (and the day's lines, the search results and the marks) move: the held
// replay's stock, or a stock opened at leisure.
#pragma once

#include <QTime>
#include <QtGlobal>
#include <optional>

namespace velmorant {

class SteppingTarget
{
public:
    virtual ~SteppingTarget() = default;

    virtual void forward(qsizetype steps) = 0;
    virtual void back(qsizetype steps) = 0;
    // The stock's last step.
    virtual void toEnd() = 0;
    // The first step at or after `time`.
    virtual void toTime(QTime time) = 0;
    // The step of the stock's line at `row` of its kept lines (0-based): every line up to it
    // read, none after.
    virtual void toRow(qsizetype row) = 0;
    // The day-log index (0-based) of the stock's last line read, where the chart stands; nothing
    // with no stock or before its first line.
    virtual std::optional<qsizetype> lineShown() const = 0;
};

} // namespace velmorant
