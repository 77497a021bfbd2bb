#pragma once

#include "replay/Chart.h"

namespace velmorant {

// A chart that can also take its last steps back, for stepping through a stock: the window's
// chart and the recording chart. The export's step chart keeps only the last points and
// cannot.
class StepBackChart : public Chart
{
public:
    // Leaves the chart as it stood after its first `steps` steps: Series13 keeps its candles
    // [0, steps), every other series drops its trailing points with X above `steps` (a step's
    // points stand at X = its candle count), each with its label. Nothing changes for a
    // `steps` at or above the candle count.
    virtual void truncateToSteps(qsizetype steps) = 0;
};

} // namespace velmorant
