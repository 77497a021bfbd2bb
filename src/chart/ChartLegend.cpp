/*
 * Lays out and draws the legend panel. The constructor measures the row height and the widest
 * legend text once, then puts a LegendLayer on the plot that holds a reference to this
 * ChartLegend, so the legend must stay alive while the plot can draw that layer. panel() works out
 * the rectangle from the current plot area on every call, entries() splits it into one row per
 * SeriesLayout entry with its check box, and entryAt() tests a point against those rows. All three
 * come back empty while the legend is hidden, and the layer draws from entries() each time, so
 * toggling a series shows on the next draw.
 */
#include "chart/ChartLegend.h"

#include "chart/BandLayout.h"
#include "chart/ChartSeries.h"
#include "chart/ChartStyle.h"

#include <QFontMetricsF>
#include <cmath>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Pixel size handed to chartstyle::lucidaConsole for every legend text.
constexpr int LegendPixels = 12;
// Transparency handed to chartstyle::colour for both the panel's frame and its fill.
constexpr int TransparencyPercent = 70;
// The panel's distance from the plot's corner, its inner margin, the check box's side and
// the gap between box and text, in pixels.
constexpr double Inset = 4;
constexpr double Padding = 4;
constexpr double BoxSide = 10;
constexpr double BoxGap = 4;

class LegendLayer final : public QCPLayerable
{
public:
    LegendLayer(QCustomPlot *plot, const ChartLegend &legend)
        : QCPLayerable(plot, u"legend"_s), m_legend(legend)
    {
    }

protected:
    // With antialiasing off, the rectangles below, shrunk by half a pixel so a 1-pixel pen falls
    // on pixel centres, draw as sharp single-pixel lines.
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeLegend);
    }
    void draw(QCPPainter *painter) override
    {
        // A hidden legend draws nothing; its panel() would be empty anyway.
        if (!m_legend.visible())
            return;
        painter->setPen(QPen(chartstyle::colour({0, 0, 0}, TransparencyPercent), 1));
        painter->setBrush(chartstyle::colour({255, 255, 255}, TransparencyPercent));
        painter->drawRect(m_legend.panel().adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setFont(ChartLegend::font());
        for (const LegendEntry &entry : m_legend.entries()) {
            const QRectF box = entry.checkBox.adjusted(0.5, 0.5, -0.5, -0.5);
            painter->setPen(QPen(chartstyle::AxisLine, 1));
            painter->setBrush(Qt::white);
            painter->drawRect(box);
            if (entry.checked) {
                painter->setPen(QPen(Qt::black, 2));
                // The check mark's three points sit inside the 10-pixel box: down from (2, 4.5) to
                // (4, 7), then up to (7.5, 2).
                painter->drawPolyline(QPolygonF{box.topLeft() + QPointF(2, 4.5),
                                                box.topLeft() + QPointF(4, 7),
                                                box.topLeft() + QPointF(7.5, 2)});
            }
            painter->setPen(chartstyle::colour(SpecOf(entry.series).colour));
            // The text starts BoxGap past the box and fills the rest of the row; a row from x 8 to
            // 108 with the box ending at 18 gives text from 22, 86 wide.
            const QRectF text(entry.checkBox.right() + BoxGap, entry.row.top(),
                              entry.row.right() - entry.checkBox.right() - BoxGap,
                              entry.row.height());
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              entry.text);
        }
    }

private:
    const ChartLegend &m_legend;
};

} // namespace

ChartLegend::ChartLegend(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series)
    : m_axes(axes), m_series(series)
{
    const QFontMetricsF metrics(font());
    // Rows are at least BoxSide + 2 = 12 pixels, so the box keeps a pixel above and below even
    // when the font is shorter.
    m_rowHeight = qMax(metrics.height(), BoxSide + 2);
    // The widest text over every series fixes the panel's width, whichever series are checked.
    for (const SeriesSpec &spec : SeriesLayout)
        m_textWidth = qMax(m_textWidth, metrics.horizontalAdvance(LegendText(spec)));
    new LegendLayer(&plot, *this); // owned by the plot
}

QFont ChartLegend::font()
{
    return chartstyle::lucidaConsole(LegendPixels);
}

QRectF ChartLegend::panel() const
{
    if (!m_visible)
        return {};
    const QRect plot = PlotArea(m_axes);
    // Example: text 80.3 wide gives 4 + 4 + 10 + 4 + 80.3 = 102.3, rounded up to 103 below.
    const double width = 2 * Padding + BoxSide + BoxGap + m_textWidth;
    const double height = 2 * Padding + m_rowHeight * static_cast<double>(SeriesLayout.size());
    // Centred down the plot's left side, as a left legend stands; clear of the plot's top
    // corner, where the window keeps its pause button.
    const double top = plot.top() + qMax(Inset, std::floor((plot.height() - height) / 2));
    return QRectF(plot.left() + Inset, top, std::ceil(width), std::ceil(height));
}

std::vector<LegendEntry> ChartLegend::entries() const
{
    std::vector<LegendEntry> entries;
    if (!m_visible)
        return entries;
    const QRectF frame = panel();
    double top = frame.top() + Padding;
    for (const SeriesSpec &spec : SeriesLayout) {
        const QRectF row(frame.left() + Padding, top, frame.width() - 2 * Padding, m_rowHeight);
        // The box is centred in its row and rounded to a whole pixel, so its half-pixel inset in
        // draw() stays crisp.
        const QRectF box(row.left(), std::round(row.center().y() - BoxSide / 2), BoxSide, BoxSide);
        // Whether the box is checked is read from ChartSeries::shown at this call, not stored.
        entries.push_back({spec.series, LegendText(spec), row, box, m_series.shown(spec.series)});
        top += m_rowHeight;
    }
    return entries;
}

std::optional<Series> ChartLegend::entryAt(QPointF pos) const
{
    if (!m_visible || !panel().contains(pos))
        return std::nullopt;
    // Rows touch with no gap, so a point on a shared edge goes to the upper row; a point in the
    // panel's padding matches no row and yields nothing.
    for (const LegendEntry &entry : entries()) {
        if (entry.row.contains(pos))
            return entry.series;
    }
    return std::nullopt;
}

} // namespace velmorant
