// The QCustomPlot plottable of one row of the series table, styled from that row.
#pragma once

#include "replay/SeriesLayout.h"

class QCPAbstractPlottable;

namespace velmorant {

struct BandAxes;

// Candles and bars draw one pixel column at a time where steps are narrower than a few
// pixels; symbols are stamped once per pixel; see-through shapes are blended in one go;
// lines are drawn as separate segments. Owned by the plot of the row's axes.
QCPAbstractPlottable *CreatePlottable(const SeriesSpec &spec, const BandAxes &axes);

} // namespace velmorant
