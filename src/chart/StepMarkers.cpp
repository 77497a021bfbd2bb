/*
 * Keeps the step markers and computes their rectangles on demand, so drawing and hit-testing both
 * go through place() and follow the current axis range without caching anything. A private
 * layerable on its own plot layer draws whatever place() returns at paint time. The event filter
 * installed on the plot repeats the placement on each mouse move to find the marker under the
 * cursor. The flag m_tipShown is shared by the filter, set() and hideTip(), so a tip is only
 * closed here if it was opened here.
 */
#include "chart/StepMarkers.h"

#include "chart/BandLayout.h"
#include "chart/ChartSeries.h"

#include <QMouseEvent>
#include <QToolTip>
#include <qcustomplot.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// A triangle pointing down at its step, standing on the top band's upper edge.
constexpr int MarkerWidth = 11;
constexpr int MarkerHeight = 9;
// How far beside the marker the mouse still counts as over it.
constexpr int TipMargin = 2;
const QColor MarkerFill{40, 90, 220};
const QColor MarkerFrame{10, 20, 80};

class MarkersLayerable final : public QCPLayerable
{
public:
    MarkersLayerable(QCustomPlot *plot, const StepMarkers &markers, const BandAxes &axes)
        : QCPLayerable(plot, u"stepmarkers"_s), m_markers(markers), m_axes(axes)
    {
    }

protected:
    // Clipped to the price band, so a marker whose step sits near the band's left or right edge is
    // cut off there rather than drawn over the axes.
    QRect clipRect() const override { return m_axes.rect(Band::Price)->rect(); }
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, true, QCP::aeOther);
    }
    void draw(QCPPainter *painter) override
    {
        if (m_markers.markers().empty())
            return;
        painter->setPen(QPen(MarkerFrame, 1));
        painter->setBrush(MarkerFill);
        for (const PlacedStepMarker &placed : m_markers.place()) {
            const QRectF r = placed.rect;
            const QPointF corners[3] = {r.topLeft(), r.topRight(),
                                        QPointF(r.center().x(), r.bottom())};
            painter->drawPolygon(corners, 3);
        }
    }

private:
    // Read at each draw, so the layer always shows the current markers and axes.
    const StepMarkers &m_markers;
    const BandAxes &m_axes;
};

} // namespace

StepMarkers::StepMarkers(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series)
    : QObject(&plot), m_plot(plot), m_axes(axes), m_series(series)
{
    // Over the series and the axes, under the legend, which stands over the bands.
    plot.addLayer(u"stepmarkers"_s, plot.layer(u"axes"_s), QCustomPlot::limAbove);
    // Created after the layer exists, since the layerable is put on the layer named in its
    // constructor.
    m_layerable = new MarkersLayerable(&plot, *this, axes);
    // The filter sees the plot's mouse events first but never consumes them.
    plot.installEventFilter(this);
}

bool StepMarkers::set(std::vector<StepMarker> markers)
{
    // An equal list changes nothing, and the false result lets the caller skip a replot.
    if (markers == m_markers)
        return false;
    m_markers = std::move(markers);
    // With no markers the filter stops looking at the mouse, so a tip left open now would never be
    // hidden.
    if (m_markers.empty())
        hideTip();
    return true;
}

std::vector<PlacedStepMarker> StepMarkers::place() const
{
    std::vector<PlacedStepMarker> placed;
    if (m_markers.empty())
        return placed;
    const QCPAxis *steps = m_axes.step(Band::Price);
    const QRect band = m_axes.rect(Band::Price)->rect();
    // A marker counts as having a candle only if its step is below the number of points in
    // Series13.
    const qsizetype candles = m_series.count(Series::Series13);
    for (const StepMarker &marker : m_markers) {
        if (marker.step < 0 || marker.step >= candles)
            continue; // its step is not on the chart (yet)
        const double x = steps->coordToPixel(static_cast<double>(marker.step));
        // Steps scrolled out of the band are skipped; a pixel exactly on an edge is kept and
        // clipped when drawn.
        if (x < band.left() || x > band.right())
            continue;
        // Centred on the rounded pixel: with width 11, x = 100.4 rounds to 100, giving columns 95
        // to 105 with the step in the middle; the top is one pixel under the band's top.
        const QRect rect(qRound(x) - MarkerWidth / 2, band.top() + 1, MarkerWidth, MarkerHeight);
        placed.push_back({marker, rect});
    }
    return placed;
}

bool StepMarkers::eventFilter(QObject *watched, QEvent *event)
{
    // Other objects' events, and every event while there are no markers, pass straight on.
    if (watched != &m_plot || m_markers.empty())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        // The last one drawn is the one on top.
        const std::vector<PlacedStepMarker> placed = place();
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            // The hover area is the marker grown by TipMargin on each side; passing it to showText
            // makes Qt hide the tip once the mouse leaves it.
            const QRect over = it->rect.adjusted(-TipMargin, -TipMargin, TipMargin, TipMargin);
            if (over.contains(pos)) {
                QToolTip::showText(mouse->globalPosition().toPoint(), it->marker.tip, &m_plot,
                                   over);
                m_tipShown = true;
                // False lets the plot still handle the move.
                return false;
            }
        }
        hideTip();
    } else if (event->type() == QEvent::Leave) {
        hideTip();
    }
    return QObject::eventFilter(watched, event);
}

// Reads and clears the flag in one step, so a second call does nothing.
void StepMarkers::hideTip()
{
    // Only the tip shown here: the window's other tips are not this layer's to hide.
    if (std::exchange(m_tipShown, false))
        QToolTip::hideText();
}

} // namespace velmorant
