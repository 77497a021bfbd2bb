// The chart's own kinds of plottable, each drawing one pixel column at a time where its
// steps outnumber the columns; ChartPlottables styles them from the series table.
#pragma once

#include "replay/SeriesLayout.h"

class QCPAxis;
class QCPBars;
class QCPCurve;
class QCPFinancial;
class QCPGraph;

namespace velmorant {

class PlottableSource;

// Candles: dense ones as one stroke a column, from the lowest low to the highest high.
QCPFinancial *CreateCandles(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source);
// See-through bars: painted opaque, blended once.
QCPBars *CreateBars(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                    Series series);
// A line or points with keys that only grow, symbols stamped into a picture.
QCPGraph *CreateSymbolGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                            Series series);
// A check line, drawn in the order its points came.
QCPCurve *CreateCheckLineCurve(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                               Series series);
// The curve fitted to the candles, computed where it is drawn.
QCPGraph *CreateFittedCurve(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source);

} // namespace velmorant
