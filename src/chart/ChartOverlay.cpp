/*
 * Implements ChartOverlay, whose pictures follow the mouse. The constructor adds a buffered layer
 * named "cursor" and then creates an OverlayLayer that attaches to it by that name, so the layer
 * has to exist first. The OverlayLayer holds the current State. update() compares the new State
 * with it field by field, and only on a change stores it and replots that one layer. Each draw
 * paints the hovered element's highlight, then the cursor lines with their read-out boxes, then
 * the tip, so the tip lies over the rest.
 */
#include "chart/BandLayout.h"
#include "chart/ChartLayers.h"
#include "chart/ChartSeries.h"
#include "chart/ChartStyle.h"

#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

class OverlayLayer final : public QCPLayerable
{
public:
    OverlayLayer(QCustomPlot *plot, const BandAxes &axes, const ChartSeries &series)
        : QCPLayerable(plot, u"cursor"_s), m_axes(axes), m_series(series),
          m_font(chartstyle::tahoma(chartstyle::MarkPixels))
    {
    }

    // Public so that ChartOverlay can read and replace it through its m_item pointer.
    ChartOverlay::State state;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        // Antialiasing off under the aeOther category, so the dashed cursor lines and boxes stay
        // one pixel wide.
        applyAntialiasingHint(painter, false, QCP::aeOther);
    }

    void draw(QCPPainter *painter) override
    {
        painter->setFont(m_font);
        // The drawing order sets the stacking: highlight at the bottom, tip at the top.
        if (state.hover)
            drawHighlight(painter, *state.hover);
        if (state.cursor)
            drawCursor(painter, *state.cursor);
        if (!state.tip.isEmpty())
            drawTip(painter);
    }

private:
    QRect plotArea() const
    {
        // The union of the Price and Levels bands, so the vertical cursor line runs through both.
        return m_axes.rect(Band::Price)->rect().united(m_axes.rect(Band::Levels)->rect());
    }

    void drawHighlight(QCPPainter *painter, const ChartHit &hit)
    {
        const SeriesSpec &spec = SpecOf(hit.series);
        const QCPAxis *keyAxis = m_axes.keyAxisOf(spec);
        const QCPAxis *valueAxis = m_axes.valueAxisOf(spec);
        // Saved because the clip and pen change here; the clip keeps the highlight inside its
        // series' own band. The early return below restores too.
        painter->save();
        painter->setClipRect(m_axes.rect(spec.band)->rect());
        painter->setPen(QPen(chartstyle::Highlight, 2));
        painter->setBrush(Qt::NoBrush);
        double x = 0, y = 0;
        // When pointAt gives no point for this index, nothing is highlighted.
        if (!m_series.pointAt(hit.series, hit.index, x, y)) {
            painter->restore();
            return;
        }
        if (spec.kind == SeriesKind::Candle) {
            const auto *candles = static_cast<const QCPFinancial *>(m_series.plottable(hit.series));
            const auto candle = candles->data()->at(static_cast<int>(hit.index));
            // The box spans the candle's width in key units, half on each side: x 10 with width
            // 0.6 gives 9.7 to 10.3. It reaches from high to low, grown 2 pixels all round.
            const double left = keyAxis->coordToPixel(x - candles->width() / 2);
            const double right = keyAxis->coordToPixel(x + candles->width() / 2);
            const double top = valueAxis->coordToPixel(candle->high);
            const double bottom = valueAxis->coordToPixel(candle->low);
            painter->drawRect(QRectF(QPointF(left - 2, top - 2), QPointF(right + 2, bottom + 2)));
        } else {
            const QPointF at(keyAxis->coordToPixel(x), valueAxis->coordToPixel(y));
            // Example: pointSize 0 gives the floor of 5; pointSize 3 gives 9. Either way this
            // clears the symbol, whose size is 2 * pointSize + 1.
            const double radius = qMax(5, 2 * spec.pointSize + 3);
            painter->drawEllipse(at, radius, radius);
        }
        painter->restore();
    }

    void drawCursor(QCPPainter *painter, QPointF at)
    {
        const QRect area = plotArea();
        // A cursor outside every band draws neither lines nor read-out.
        const std::optional<Band> band = BandAt(m_axes, at);
        if (!band)
            return;
        const QRect bandArea = m_axes.rect(*band)->rect();
        painter->setPen(QPen(QColor(0, 0, 0, 150), 1, Qt::DashLine));
        // The vertical line crosses the whole plot area; the horizontal one only the band under
        // the cursor.
        painter->drawLine(QLineF(at.x(), area.top(), at.x(), area.bottom()));
        painter->drawLine(QLineF(bandArea.left(), at.y(), bandArea.right(), at.y()));

        const CursorReadout readout = ReadoutAt(m_series, m_axes, at);
        const QFontMetrics metrics(m_font);
        // Empty texts are skipped. A box is the text plus 8 wide and plus 2 high. AlignBottom
        // centres it under the anchor with a 1-pixel gap; any other side puts it right of the
        // anchor, centred vertically. Example: a 48×16 box anchored at (100, 300) with AlignBottom
        // spans x 76 to 124 and y 301 to 317.
        const auto box = [&](const QString &text, QPointF anchor, Qt::Alignment side) {
            if (text.isEmpty())
                return;
            QRectF rect(0, 0, metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
            if (side == Qt::AlignBottom)
                rect.moveCenter(QPointF(anchor.x(), anchor.y() + rect.height() / 2 + 1));
            else
                rect.moveCenter(QPointF(anchor.x() + rect.width() / 2 + 1, anchor.y()));
            painter->setPen(QPen(chartstyle::AxisLine, 1));
            painter->setBrush(QColor(255, 255, 225));
            painter->drawRect(rect);
            painter->setPen(Qt::black);
            painter->drawText(rect, Qt::AlignCenter, text);
        };
        box(readout.time, QPointF(at.x(), area.bottom()), Qt::AlignBottom);
        // The value on its axis, at the plot's right edge.
        box(readout.value, QPointF(PlotArea(m_axes).right(), at.y()), Qt::AlignRight);
    }

    void drawTip(QCPPainter *painter)
    {
        const QFontMetrics metrics(m_font);
        // Measures the tip's text within a 400×200 frame to size its box.
        const QRect text = metrics.boundingRect(QRect(0, 0, 400, 200), Qt::AlignCenter, state.tip);
        // The tip sits 12 pixels right of and 16 below the pointer, padded by 10 and 6. When it
        // would pass the viewport's right or bottom edge, it flips to end 4 pixels left of or
        // above the pointer.
        QRectF rect(state.tipAt + QPointF(12, 16), QSizeF(text.width() + 10, text.height() + 6));
        const QRectF viewport = mParentPlot->viewport();
        if (rect.right() > viewport.right())
            rect.moveRight(state.tipAt.x() - 4);
        if (rect.bottom() > viewport.bottom())
            rect.moveBottom(state.tipAt.y() - 4);
        painter->setPen(QPen(chartstyle::TipFrame, 1));
        painter->setBrush(Qt::white);
        painter->drawRect(rect);
        painter->setPen(Qt::black);
        painter->drawText(rect, Qt::AlignCenter, state.tip);
    }

    const BandAxes &m_axes;
    const ChartSeries &m_series;
    QFont m_font;
};

} // namespace

ChartOverlay::ChartOverlay(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series)
{
    plot.addLayer(u"cursor"_s, nullptr, QCustomPlot::limAbove);
    m_layer = plot.layer(u"cursor"_s);
    // Buffered, so replotting this layer alone reuses the cached images of the layers beneath it.
    m_layer->setMode(QCPLayer::lmBuffered);
    m_item = new OverlayLayer(&plot, axes, series);
}

const ChartOverlay::State &ChartOverlay::state() const
{
    // m_item is set only in the constructor, to an OverlayLayer, which is what this cast relies
    // on.
    return static_cast<OverlayLayer *>(m_item)->state;
}

void ChartOverlay::update(const State &state)
{
    auto *item = static_cast<OverlayLayer *>(m_item);
    // An unchanged state returns before any redraw, so mouse moves that change nothing cost no
    // painting.
    if (item->state.cursor == state.cursor && item->state.hover == state.hover &&
        item->state.tip == state.tip && item->state.tipAt == state.tipAt)
        return;
    item->state = state;
    // Repaints just the overlay layer, not the whole plot.
    m_layer->replot();
}

} // namespace velmorant
