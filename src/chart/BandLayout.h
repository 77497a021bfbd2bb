// The three stacked value bands with their axes, over one step axis shared by all.
#pragma once

#include "replay/SeriesLayout.h"

#include <QPen>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

class QCustomPlot;
class QCPAxis;
class QCPAxisRect;

namespace velmorant {

// The step axes (bottom and top) span this part of the plot width, in per cent from its
// left edge; the bands' steps are drawn there, and the value axes stand at the plot's
// right edge beyond them.
inline constexpr int StepAxisStartPercent = 2;
inline constexpr int StepAxisEndPercent = 98;
// The left axis, which carries the grid band, spans the plot height from its top down to
// this share of it.
inline constexpr int LeftAxisEndPercent = 20;

struct BandAxes
{
    // By Band: the band's area, its step axis at the bottom (the ranges kept equal; only
    // the level band's is drawn) and its value axis on the right.
    std::array<QCPAxisRect *, 3> rects{};
    std::array<QCPAxis *, 3> steps{};
    std::array<QCPAxis *, 3> values{};
    // Series14's own X axis: in the check-line band, not drawn; `top` shows its scale at
    // the top of the chart.
    QCPAxis *checkLineTop = nullptr;
    QCPAxis *top = nullptr;
    // The left axis, which carries the grid band and no series, in an area of its own
    // across the whole plot width.
    QCPAxis *left = nullptr;
    QCPAxisRect *leftRect = nullptr;

    QCPAxisRect *rect(Band band) const { return rects[static_cast<std::size_t>(band)]; }
    QCPAxis *step(Band band) const { return steps[static_cast<std::size_t>(band)]; }
    QCPAxis *value(Band band) const { return values[static_cast<std::size_t>(band)]; }
    QCPAxis *keyAxisOf(const SeriesSpec &spec) const
    {
        return spec.topAxis ? checkLineTop : step(spec.band);
    }
    QCPAxis *valueAxisOf(const SeriesSpec &spec) const { return value(spec.band); }
    // The step axis whose range the others follow.
    QCPAxis *bottom() const { return step(Band::Levels); }
};

// Replaces the plot's layout with the bands, stacked by the Bands table under the top
// axis and over the bottom axis. `stepLabel` gives the text of the bottom axis at a step:
// the candle's label (empty where there is no candle), or none for plain numbers (a chart
// without candles).
BandAxes BuildBandLayout(QCustomPlot &plot,
                         std::function<std::optional<QString>(qsizetype)> stepLabel);

// The plot area, as last laid out: from the top axis down to the bottom axis, and from
// the left axis to the value axes.
QRect PlotArea(const BandAxes &axes);

// The pen of a band's grid lines, which run across the whole plot width.
QPen GridPen(Band band);

// Sets how many labels the step axes aim for, from the width of the plot.
void FitStepTickCount(const BandAxes &axes, int plotWidth);

} // namespace velmorant
