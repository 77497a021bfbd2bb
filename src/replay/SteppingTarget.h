// What the step keys move: the held replay's stock, or a stock opened at leisure.
#pragma once

#include <QTime>
#include <QtGlobal>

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
};

} // namespace velmorant
