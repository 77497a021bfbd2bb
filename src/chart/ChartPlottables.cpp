#include "chart/ChartPlottables.h"

#include "chart/BandLayout.h"
#include "chart/BlendedDrawing.h"
#include "chart/ChartStyle.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// Below this many pixels per step, candles and bars are drawn one pixel column at a
// time: what lands in one column would overlap there anyway.
constexpr double DenseStepPixels = 3;

double stepPixels(const QCPAxis &keyAxis)
{
    return std::abs(keyAxis.coordToPixel(1) - keyAxis.coordToPixel(0));
}

class CandlePlottable final : public QCPFinancial
{
public:
    using QCPFinancial::QCPFinancial;

protected:
    void draw(QCPPainter *painter) override
    {
        QCPAxis *keyAxis = mKeyAxis.data();
        QCPAxis *valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis || stepPixels(*keyAxis) >= DenseStepPixels) {
            QCPFinancial::draw(painter);
            return;
        }
        QCPFinancialDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        // Each column: from the lowest low to the highest high of its candles, in the
        // colour of its first open against its last close.
        QVector<QLineF> rising, falling;
        int column = std::numeric_limits<int>::min();
        double open = 0, close = 0, low = 0, high = 0;
        const auto flush = [&] {
            if (column == std::numeric_limits<int>::min())
                return;
            const QLineF line(column + 0.5, valueAxis->coordToPixel(low), column + 0.5,
                              valueAxis->coordToPixel(high));
            (close >= open ? rising : falling).append(line);
        };
        for (auto it = begin; it != end; ++it) {
            const int x = static_cast<int>(std::floor(keyAxis->coordToPixel(it->key)));
            if (x != column) {
                flush();
                column = x;
                open = it->open;
                low = it->low;
                high = it->high;
            } else {
                low = qMin(low, it->low);
                high = qMax(high, it->high);
            }
            close = it->close;
        }
        flush();
        painter->setPen(penPositive());
        painter->drawLines(rising);
        painter->setPen(penNegative());
        painter->drawLines(falling);
    }
};

// The bars, see-through: every bar is painted opaque and the whole blended once (bars
// never overlap: where many share a pixel column, that column shows one bar from the
// base to the furthest of their values).
class BarPlottable final : public QCPBars
{
public:
    using QCPBars::QCPBars;

protected:
    void draw(QCPPainter *painter) override
    {
        QCPAxis *keyAxis = mKeyAxis.data();
        QCPAxis *valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis)
            return;
        QCPBarsDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        if (begin == end)
            return;
        QVector<QRectF> shapes;
        if (stepPixels(*keyAxis) >= DenseStepPixels) {
            for (auto it = begin; it != end; ++it)
                shapes.append(getBarRect(it->key, it->value));
        } else {
            int column = std::numeric_limits<int>::min();
            double lowest = 0, highest = 0;
            const auto flush = [&] {
                if (column == std::numeric_limits<int>::min())
                    return;
                const double top = valueAxis->coordToPixel(highest);
                const double bottom = valueAxis->coordToPixel(lowest);
                shapes.append(QRectF(column, qMin(top, bottom), 1, std::abs(bottom - top)));
            };
            for (auto it = begin; it != end; ++it) {
                const int x = static_cast<int>(std::floor(keyAxis->coordToPixel(it->key)));
                if (x != column) {
                    flush();
                    column = x;
                    lowest = qMin(baseValue(), it->value);
                    highest = qMax(baseValue(), it->value);
                } else {
                    lowest = qMin(lowest, it->value);
                    highest = qMax(highest, it->value);
                }
            }
            flush();
        }
        QColor opaque = brush().color();
        const double opacity = opaque.alphaF();
        opaque.setAlpha(255);
        DrawBlended(*painter, clipRect(), opacity, [&](QPainter &shapesPainter) {
            shapesPainter.setPen(Qt::NoPen);
            shapesPainter.setBrush(opaque);
            shapesPainter.drawRects(shapes);
        });
    }
};

// A line drawn as its separate segments in one call, as QCustomPlot draws lines on screen:
// this painter strokes a long zigzag polyline wider than a pixel as one shape, at great
// cost, which QCustomPlot would do when drawing into a picture.
void drawSegments(QCPPainter *painter, const QVector<QPointF> &points)
{
    QVector<QLineF> segments;
    segments.reserve(points.size());
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF &from = points[i - 1];
        const QPointF &to = points[i];
        if (!qIsNaN(from.x()) && !qIsNaN(from.y()) && !qIsNaN(to.x()) && !qIsNaN(to.y()))
            segments.append(QLineF(from, to));
    }
    painter->drawLines(segments);
}

// A symbol drawn once, kept as its opaque pixels around the centre (symbols are drawn
// without antialiasing, so every pixel is either the symbol's or not).
struct Stamp
{
    struct Pixel
    {
        int dx;
        int dy;
        QRgb colour;
    };
    std::vector<Pixel> pixels;
};

Stamp stampOf(const QCPScatterStyle &style, const QPen &linePen)
{
    const double outline = style.pen().style() == Qt::NoPen ? 0 : style.pen().widthF();
    int side = static_cast<int>(std::ceil(style.size() + 2 * outline)) + 2;
    if (side % 2 == 0)
        ++side;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QCPPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false); // as the series draws symbols
        style.applyTo(&painter, linePen);
        style.drawShape(&painter, QPointF(side / 2, side / 2));
    }
    Stamp stamp;
    for (int y = 0; y < side; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            if (qAlpha(line[x]) == 255)
                stamp.pixels.push_back({x - side / 2, y - side / 2, line[x]});
        }
    }
    return stamp;
}

// A line or point series whose symbols are stamped, once per pixel, into a picture that
// is then drawn in one go: a long stock puts many symbols on the same pixel, and this
// painter charges a great deal for every small picture or shape drawn on its own.
class SymbolGraph final : public QCPGraph
{
public:
    using QCPGraph::QCPGraph;

protected:
    // The points whose symbols show: one per pixel.
    void getOptimizedScatterData(QVector<QCPGraphData> *scatterData,
                                 QCPGraphDataContainer::const_iterator begin,
                                 QCPGraphDataContainer::const_iterator end) const override
    {
        scatterData->clear();
        const QCPAxis *keyAxis = mKeyAxis.data();
        const QCPAxis *valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis)
            return;
        // For every pixel row near the band, the last column that put a symbol there.
        const QRect area = clipRect();
        const int margin = static_cast<int>(mScatterStyle.size()) + 2;
        const int top = area.top() - margin;
        std::vector<int> lastColumn(static_cast<std::size_t>(area.height() + 2 * margin),
                                    std::numeric_limits<int>::min());
        for (auto it = begin; it != end; ++it) {
            const int x = qRound(keyAxis->coordToPixel(it->key));
            const int row = qRound(valueAxis->coordToPixel(it->value)) - top;
            if (row < 0 || row >= static_cast<int>(lastColumn.size()))
                continue; // its symbol would not reach the band
            int &last = lastColumn[static_cast<std::size_t>(row)];
            if (last == x)
                continue;
            last = x;
            scatterData->append(*it);
        }
    }

    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override
    {
        if (painter->pen().style() == Qt::NoPen || painter->brush().style() != Qt::NoBrush)
            return QCPGraph::drawLinePlot(painter, lines);
        applyDefaultAntialiasingHint(painter);
        drawSegments(painter, lines);
    }

    void drawScatterPlot(QCPPainter *painter, const QVector<QPointF> &scatters,
                         const QCPScatterStyle &style) const override
    {
        if (style.isNone() || scatters.isEmpty())
            return;
        if (!m_stampMade) {
            m_stamp = stampOf(style, pen());
            m_stampMade = true;
        }
        const QRect area = clipRect();
        if (area.isEmpty())
            return;
        QImage &picture = ScratchPicture(area.size());
        const int width = area.width();
        const int height = area.height();
        for (const QPointF &point : scatters) {
            const int x = qRound(point.x()) - area.left();
            const int y = qRound(point.y()) - area.top();
            for (const Stamp::Pixel &pixel : m_stamp.pixels) {
                const int px = x + pixel.dx;
                const int py = y + pixel.dy;
                if (px >= 0 && py >= 0 && px < width && py < height)
                    reinterpret_cast<QRgb *>(picture.scanLine(py))[px] = pixel.colour;
            }
        }
        painter->drawImage(area.topLeft(), picture, QRect(QPoint(), area.size()));
    }

private:
    mutable bool m_stampMade = false;
    mutable Stamp m_stamp;
};

// A check line: drawn in the order its points came. Where many points share a pixel
// column, only the ones that show are drawn (the first, the lowest, the highest and the
// last of each run in one column), without antialiasing.
class CheckLineCurve final : public QCPCurve
{
public:
    using QCPCurve::QCPCurve;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, mAntialiased && !dense(), QCP::aePlottables);
    }

    void drawCurveLine(QCPPainter *painter, const QVector<QPointF> &lines) const override
    {
        if (mLineStyle == lsNone || painter->pen().style() == Qt::NoPen)
            return;
        if (lines.size() < 4 * denseWidth())
            return drawSegments(painter, lines);
        QVector<QPointF> shown;
        shown.reserve(4 * denseWidth());
        qsizetype runStart = 0;
        const auto flushRun = [&](qsizetype end) {
            qsizetype low = runStart, high = runStart;
            for (qsizetype i = runStart; i < end; ++i) {
                if (lines[i].y() < lines[low].y())
                    low = i;
                if (lines[i].y() > lines[high].y())
                    high = i;
            }
            shown.append(lines[runStart]);
            for (qsizetype i : {qMin(low, high), qMax(low, high), end - 1}) {
                if (i != runStart && shown.last() != lines[i])
                    shown.append(lines[i]);
            }
        };
        for (qsizetype i = 1; i <= lines.size(); ++i) {
            if (i == lines.size() || std::floor(lines[i].x()) != std::floor(lines[runStart].x())) {
                flushRun(i);
                runStart = i;
            }
        }
        drawSegments(painter, shown);
    }

private:
    int denseWidth() const { return qMax(1, mKeyAxis ? mKeyAxis->axisRect()->width() : 1); }
    bool dense() const { return dataCount() > 2 * denseWidth(); }
};

// Custom symbols are drawn from paths on a grid where a size of 6 spans -3 to 3.
QPainterPath hexagon()
{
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
    path.moveTo(-3, -3);
    path.lineTo(3, 0);
    path.lineTo(-3, 3);
    path.closeSubpath();
    return path;
}

QCPScatterStyle symbolOf(const SeriesSpec &spec)
{
    if (!spec.pointsShown)
        return QCPScatterStyle(QCPScatterStyle::ssNone);
    const QPen pen = spec.symbolOutline ? QPen(Qt::black, 1) : QPen(Qt::NoPen);
    const QBrush brush(chartstyle::colour(spec.symbolFill, spec.transparencyPercent));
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
    return QCPScatterStyle(QCPScatterStyle::ssNone);
}

} // namespace

QCPAbstractPlottable *CreatePlottable(const SeriesSpec &spec, const BandAxes &axes)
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
        auto *candles = new CandlePlottable(keyAxis, valueAxis);
        candles->setChartStyle(QCPFinancial::csCandlestick);
        candles->setTwoColored(true);
        // Border and high-low line in the candle's own colour.
        const QColor rising = chartstyle::colour({255, 0, 0});
        const QColor falling = chartstyle::colour({0, 0, 255});
        candles->setBrushPositive(rising);
        candles->setBrushNegative(falling);
        candles->setPenPositive(QPen(rising, 1, Qt::SolidLine, Qt::SquareCap));
        candles->setPenNegative(QPen(falling, 1, Qt::SolidLine, Qt::SquareCap));
        candles->setWidth(0.6);
        candles->setPen(QPen(colour));
        candles->setAntialiased(false);
        plottable = candles;
        break;
    }
    case SeriesKind::Bar: {
        auto *bars = new BarPlottable(keyAxis, valueAxis);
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
        if (spec.xAscending) {
            auto *graph = new SymbolGraph(keyAxis, valueAxis);
            graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
            graph->setScatterStyle(symbol);
            graph->setAdaptiveSampling(true);
            plottable = graph;
        } else {
            // Drawn in the order the points came, whatever their X.
            auto *curve = new CheckLineCurve(keyAxis, valueAxis);
            curve->setLineStyle(line ? QCPCurve::lsLine : QCPCurve::lsNone);
            curve->setScatterStyle(symbol);
            plottable = curve;
        }
        plottable->setPen(linePen);
        plottable->setBrush(Qt::NoBrush);
        plottable->setAntialiased(smooth && line);
        plottable->setAntialiasedScatters(false);
        plottable->setAntialiasedFill(false);
        break;
    }
    }
    plottable->setObjectName(
        QString::fromUtf16(spec.title.data(), static_cast<qsizetype>(spec.title.size())));
    plottable->setName(LegendText(spec));
    plottable->setSelectable(QCP::stNone);
    return plottable;
}

} // namespace velmorant
