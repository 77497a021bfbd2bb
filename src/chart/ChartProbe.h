// What lies under the mouse: the element a series draws there, the marks tip's text and
// the cursor's read-out.
#pragma once

#include "replay/SeriesLayout.h"

#include <QPointF>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmorant {

class ChartSeries;
struct BandAxes;

// One drawn element: a candle or a point, by its index in the order added.
struct ChartHit
{
    Series series;
    qsizetype index;
    friend bool operator==(const ChartHit &, const ChartHit &) = default;
};

struct CursorReadout
{
    QString time;  // the label of the candle at the cursor's step, if there is one
    QString value; // the value under the cursor, on the axis of the band it is in
};

// How near (in pixels) the mouse must be to an element to be over it: QCustomPlot's
// selection tolerance, which its own hit tests use.
inline constexpr double HitTolerance = 8;

// The topmost element under `pos` (widget pixels) among the shown series that highlight on
// hover; for Series24 and the point series only their points count, not their lines.
std::optional<ChartHit> HitAt(const ChartSeries &series, const BandAxes &axes, QPointF pos);

// The marks tip: the series' legend text, then the element's label when it has one
// (every candle's time).
QString MarksTipText(const ChartSeries &series, const ChartHit &hit);

// The step of the candle nearest to `pos` along the steps, when `pos` lies in a band and
// a candle stands there.
std::optional<qsizetype> StepAt(const ChartSeries &series, const BandAxes &axes, QPointF pos);

// Empty texts outside the bands.
CursorReadout ReadoutAt(const ChartSeries &series, const BandAxes &axes, QPointF pos);

// The band whose area holds `pos`, if any.
std::optional<Band> BandAt(const BandAxes &axes, QPointF pos);

} // namespace velmorant
