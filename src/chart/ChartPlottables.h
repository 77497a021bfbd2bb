// The QCustomPlot plottable of one row of the series table, styled from that row.
#pragma once

#include "chart/CurveFit.h"
#include "chart/RangeExtremes.h"
#include "replay/SeriesLayout.h"

class QCPAbstractPlottable;

namespace velmorant {

struct BandAxes;

// What the plottables read from the chart's series beyond their own points.
class PlottableSource
{
public:
    virtual ~PlottableSource() = default;
    // Whether a series whose steps outnumber the pixel columns is drawn column by column
    // (otherwise every step is drawn, at a cost that grows with the steps).
    virtual bool drawsByColumns() const = 0;
    // The extremes of the points [first, last) of a series (of the candles: their lows and
    // highs), in the order the plottable holds them.
    virtual RangeExtremes::Span extremes(Series series, qsizetype first, qsizetype last) const = 0;
    // Whether the X values of a series have only grown since it was last cleared.
    virtual bool keysAscending(Series series) const = 0;
    // The curve fitted to the candles, as of the last drawing.
    virtual const RunningCurveFit::Curve &curve() const = 0;
};

// Candles and bars draw one pixel column at a time where steps are narrower than a few
// pixels; lines and symbols draw, where their points outnumber the pixel columns, only the
// points that show in each column; symbols are stamped once per pixel; see-through shapes
// are blended in one go; lines are drawn as separate segments. Owned by the plot of the
// row's axes.
QCPAbstractPlottable *CreatePlottable(const SeriesSpec &spec, const BandAxes &axes,
                                      const PlottableSource &source);

} // namespace velmorant
