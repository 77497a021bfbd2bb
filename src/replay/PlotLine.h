#pragma once

#include "Chart.h"
#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"

#include <array>

namespace velmorant {

// Turns one read line into one step of the chart: a candle on Series13 at X = the
// candles before it, then a point at X = the candles including it on Series9 (only
// with a resistance), Series14 (labelled with the symbol label), Series20 and the 22
// level series. A line without a current price adds nothing.
// Throws ConversionError, before anything is added, when `logtime` is not a time.
void PlotLine(const LineValues &values, Chart &chart, const NumberFormat &format);

// A series of the level band with the field it plots, in the order PlotLine adds them.
struct LevelSeries
{
    Series series;
    float LineValues::*value;
};

extern const std::array<LevelSeries, 22> PlottedLevelSeries;

} // namespace velmorant
