/*
 * Builds the QCustomPlot plottable for one series spec. It takes the key and value axes that
 * BandAxes gives for the spec's band and colours the pen from the spec. It then picks a plottable
 * type by kind and by how the data is ordered: candles, bars, a fitted curve for derived data, a
 * graph for X-ascending points, or a curve that keeps arrival order. Line and point kinds get
 * their symbol from symbolOf, which maps PointShape to built-in scatter shapes or one of two
 * painter paths. Every plottable ends up named after the series, carrying its legend text, and set
 * to be unselectable.
 */
#include "chart/ChartPlottables.h"

#include "chart/BandLayout.h"
#include "chart/ChartStyle.h"
#include "chart/PlottableKinds.h"

#include <QPainterPath>
#include <cmath>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// Custom symbols are drawn from paths on a grid where a size of 6 spans -3 to 3.
QPainterPath hexagon()
{
    // Six corners at 60° steps on a radius-3 circle, starting at (3, 0), so two corners point left
    // and right.
    QPainterPath path;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = M_PI / 3 * corner;
        const QPointF point(3 * std::cos(angle), 3 * std::sin(angle));
        corner == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath rightTriangle()
{
    QPainterPath path;
    // The apex at (3, 0) points right; the flat side is at x -3.
    path.moveTo(-3, -3);
    path.lineTo(3, 0);
    path.lineTo(-3, 3);
    path.closeSubpath();
    return path;
}

QCPScatterStyle symbolOf(const SeriesSpec &spec)
{
    // Series with points hidden get no symbol and show only their line.
    if (!spec.pointsShown)
        return QCPScatterStyle(QCPScatterStyle::ssNone);
    // A black 1-pixel outline when the spec asks for one, else no outline.
    const QPen pen = spec.symbolOutline ? QPen(Qt::black, 1) : QPen(Qt::NoPen);
    const QBrush brush(chartstyle::colour(spec.symbolFill, spec.transparencyPercent));
    // Example: pointSize 2 gives a 5-pixel symbol.
    const double size = 2 * spec.pointSize + 1;
    switch (spec.shape) {
    case PointShape::Rectangle:
        return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, brush, size);
    case PointShape::Circle:
        return QCPScatterStyle(QCPScatterStyle::ssCircle, pen, brush, size);
    case PointShape::Triangle:
        return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, brush, size);
    case PointShape::DownTriangle:
        return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, brush, size);
    case PointShape::Diamond:
        return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, brush, size);
    case PointShape::RightTriangle:
        return QCPScatterStyle(rightTriangle(), pen, brush, size);
    case PointShape::Hexagon:
        return QCPScatterStyle(hexagon(), pen, brush, size);
    }
    // Reached only by a shape value outside the cases above.
    return QCPScatterStyle(QCPScatterStyle::ssNone);
}

} // namespace

QCPAbstractPlottable *CreatePlottable(const SeriesSpec &spec, const BandAxes &axes,
                                      const PlottableSource &source)
{
    QCPAxis *keyAxis = axes.keyAxisOf(spec);
    QCPAxis *valueAxis = axes.valueAxisOf(spec);
    const QColor colour = chartstyle::colour(spec.colour, spec.transparencyPercent);
    const QPen linePen(colour, spec.lineWidth);
    // The dense level band draws crisper and much faster without antialiasing.
    const bool smooth = spec.band != Band::Levels;

    QCPAbstractPlottable *plottable = nullptr;
    switch (spec.kind) {
    case SeriesKind::Candle: {
        // Two-coloured candles: red fill and border for rising, blue for falling.
        auto *candles = CreateCandles(keyAxis, valueAxis, source);
        candles->setChartStyle(QCPFinancial::csCandlestick);
        candles->setTwoColored(true);
        // Border and high-low line in the candle's own colour.
        const QColor rising = chartstyle::colour({255, 0, 0});
        const QColor falling = chartstyle::colour({0, 0, 255});
        candles->setBrushPositive(rising);
        candles->setBrushNegative(falling);
        candles->setPenPositive(QPen(rising, 1, Qt::SolidLine, Qt::SquareCap));
        candles->setPenNegative(QPen(falling, 1, Qt::SolidLine, Qt::SquareCap));
        // Width in key units; the overlay's highlight reads this same width to frame a candle.
        candles->setWidth(0.6);
        candles->setPen(QPen(colour));
        candles->setAntialiased(false);
        plottable = candles;
        break;
    }
    case SeriesKind::Bar: {
        auto *bars = CreateBars(keyAxis, valueAxis, source, spec.series);
        // Bars take 0.7 of a key unit, filled with no outline.
        bars->setWidth(0.7);
        bars->setPen(Qt::NoPen);
        bars->setBrush(colour);
        bars->setAntialiased(false);
        bars->setAntialiasedFill(false);
        plottable = bars;
        break;
    }
    case SeriesKind::Line:
    case SeriesKind::Point: {
        const QCPScatterStyle symbol = symbolOf(spec);
        const bool line = spec.kind == SeriesKind::Line;
        // Derived series are joined by a line whether their kind is Line or Point.
        if (spec.source == PlotSource::Derived) {
            auto *graph = CreateFittedCurve(keyAxis, valueAxis, source);
            graph->setLineStyle(QCPGraph::lsLine);
            graph->setScatterStyle(symbol);
            plottable = graph;
        } else if (spec.xAscending) {
            auto *graph = CreateSymbolGraph(keyAxis, valueAxis, source, spec.series);
            graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
            graph->setScatterStyle(symbol);
            graph->setAdaptiveSampling(true);
            plottable = graph;
        } else {
            // Drawn in the order the points came, whatever their X.
            auto *curve = CreateCheckLineCurve(keyAxis, valueAxis, source, spec.series);
            curve->setLineStyle(line ? QCPCurve::lsLine : QCPCurve::lsNone);
            curve->setScatterStyle(symbol);
            plottable = curve;
        }
        // Every line and point plottable shares the same pen and has no fill.
        plottable->setPen(linePen);
        plottable->setBrush(Qt::NoBrush);
        // Only lines outside the Levels band are antialiased; symbols and fills never are.
        plottable->setAntialiased(smooth && line);
        plottable->setAntialiasedScatters(false);
        plottable->setAntialiasedFill(false);
        break;
    }
    }
    // The object name carries the series title and setName the legend text.
    plottable->setObjectName(
        QString::fromUtf16(spec.title.data(), static_cast<qsizetype>(spec.title.size())));
    plottable->setName(LegendText(spec));
    // Clicks never select a plottable.
    plottable->setSelectable(QCP::stNone);
    return plottable;
}

} // namespace velmorant
