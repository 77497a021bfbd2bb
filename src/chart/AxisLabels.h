// The tick labels and titles of the shown axes. The chart places them itself, so that no
// label is drawn over another where two bands meet; QCustomPlot draws only the axes'
// lines and ticks.
#pragma once

#include "chart/DrawnTexts.h"

#include <QMargins>
#include <vector>

namespace velmorant {

struct BandAxes;

// The room the labels need on each side of the plot area, for the axes' current ticks.
QMargins AxisLabelRoom(const BandAxes &axes);

// The labels of the layout as it stands, beside their axes. They are taken in this order,
// each kept only where it overlaps no label kept before it: the check line's title, the
// level axis, the check-line axis, the price axis, the top axis, the bottom axis.
std::vector<AxisLabel> PlaceAxisLabels(const BandAxes &axes);

} // namespace velmorant
