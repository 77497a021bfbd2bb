// What the axes show: the automatic view that follows the data, or the part the user
// zoomed or scrolled to, always kept inside the data.
#pragma once

#include "replay/SeriesLayout.h"

#include <QPoint>
#include <QRect>
#include <array>

namespace velmorant {

class ChartSeries;
struct BandAxes;

class ChartViewport
{
public:
    ChartViewport(const BandAxes &axes, const ChartSeries &series);

    // Sets every axis that is still automatic to its data; called before drawing.
    void fit();

    bool automatic() const;
    // Back to the automatic view.
    void reset();
    // Shows the part of the chart inside `pixels`: the steps across it, and the values of
    // the band it starts in.
    void zoomTo(const QRect &pixels);
    // Moves the view by a mouse drag of `pixels` in `band`: the chart follows the mouse.
    void drag(QPoint pixels, Band band);
    // Moves the view along the steps by `fraction` of the width shown (positive: later).
    void scrollSteps(double fraction);

private:
    const BandAxes &m_axes;
    const ChartSeries &m_series;
    bool m_userSteps = false;
    std::array<bool, 3> m_userValues{};
};

} // namespace velmorant
