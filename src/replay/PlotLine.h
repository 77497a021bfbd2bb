#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "replay/Chart.h"

namespace velmorant {

class StepChart;

// Turns one read line into one step of the chart: a candle on Series13 at X = the
// candles before it, labelled with the line's time texts as "hh:mm:ss", then a point at X = the
// candles including it on every series of PlottedValueSeries, in that order: Series9 only with a
// resistance, Series14 labelled with the symbol label. A line without a current price adds nothing.
// Throws ConversionError, before anything is added, when `logtime` is not a time.
void PlotLine(const LineValues &values, Chart &chart, const NumberFormat &format);
// The same onto the headless step chart, whose operations are then inlined.
void PlotLine(const LineValues &values, StepChart &chart, const NumberFormat &format);

// Whether PlotLine adds a step for these values: a line with a current price does.
inline bool AddsAStep(const LineValues &values)
{
    return values.real_now > 0;
}

} // namespace velmorant
