#include "chart/ChartSeries.h"

#include "chart/BandLayout.h"
#include "chart/ChartStyle.h"
#include "chart/CurveFit.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>
#include <stdexcept>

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

class BarPlottable final : public QCPBars
{
public:
    using QCPBars::QCPBars;

protected:
    void draw(QCPPainter *painter) override
    {
        QCPAxis *keyAxis = mKeyAxis.data();
        QCPAxis *valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis || stepPixels(*keyAxis) >= DenseStepPixels) {
            QCPBars::draw(painter);
            return;
        }
        QCPBarsDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        // Each column: one bar from the base to the furthest value of its bars.
        QVector<QRectF> columns;
        int column = std::numeric_limits<int>::min();
        double lowest = 0, highest = 0;
        const auto flush = [&] {
            if (column == std::numeric_limits<int>::min())
                return;
            const double top = valueAxis->coordToPixel(highest);
            const double bottom = valueAxis->coordToPixel(lowest);
            columns.append(QRectF(column, qMin(top, bottom), 1, std::abs(bottom - top)));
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
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawRects(columns);
    }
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

QCPAbstractPlottable *createPlottable(const SeriesSpec &spec, const BandAxes &axes)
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
        bars->setPen(QPen(colour, 1));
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
            auto *graph = new QCPGraph(keyAxis, valueAxis);
            graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
            graph->setScatterStyle(symbol);
            graph->setAdaptiveSampling(true);
            plottable = graph;
        } else {
            // Drawn in the order the points came, whatever their X.
            auto *curve = new QCPCurve(keyAxis, valueAxis);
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
    plottable->setName(
        QString::fromUtf16(spec.legend.data(), static_cast<qsizetype>(spec.legend.size())));
    plottable->setSelectable(QCP::stNone);
    return plottable;
}

} // namespace

ChartSeries::ChartSeries(QCustomPlot &plot, const BandAxes &axes)
{
    Q_UNUSED(plot); // plottables register with the plot of their axes
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row) {
        m_entries[row].spec = &SeriesLayout[row];
        m_entries[row].plottable = createPlottable(SeriesLayout[row], axes);
    }
}

void ChartSeries::addCandle(double open, double high, double low, double close,
                            const QString &label)
{
    Entry &candles = entry(Series::Series13);
    auto *financial = static_cast<QCPFinancial *>(candles.plottable);
    const qsizetype index = financial->data()->size();
    financial->data()->add(QCPFinancialData(static_cast<double>(index), open, high, low, close));
    if (!label.isEmpty()) {
        candles.labels.resize(static_cast<std::size_t>(index));
        candles.labels.push_back(label);
    }
    m_candlesChanged = true;
}

void ChartSeries::addPoint(Series series, double x, double y, const QString &label)
{
    Entry &target = entry(series);
    const qsizetype index = count(series);
    switch (target.spec->kind) {
    case SeriesKind::Candle:
        throw std::invalid_argument("Series13 takes candles only");
    case SeriesKind::Bar:
        static_cast<QCPBars *>(target.plottable)->data()->add(QCPBarsData(x, y));
        break;
    case SeriesKind::Line:
    case SeriesKind::Point:
        if (target.spec->source == PlotSource::Derived)
            throw std::invalid_argument("Series16 is computed from the candles");
        if (target.spec->xAscending) {
            static_cast<QCPGraph *>(target.plottable)->data()->add(QCPGraphData(x, y));
        } else {
            QCPCurveDataContainer &data = *static_cast<QCPCurve *>(target.plottable)->data();
            if (!data.isEmpty() && x < (data.constEnd() - 1)->key)
                target.ascending = false;
            data.add(QCPCurveData(static_cast<double>(index), x, y));
        }
        break;
    }
    if (!label.isEmpty()) {
        target.labels.resize(static_cast<std::size_t>(index));
        target.labels.push_back(label);
    }
}

void ChartSeries::clear(Series series)
{
    Entry &target = entry(series);
    switch (target.spec->kind) {
    case SeriesKind::Candle:
        static_cast<QCPFinancial *>(target.plottable)->data()->clear();
        m_candlesChanged = true;
        break;
    case SeriesKind::Bar:
        static_cast<QCPBars *>(target.plottable)->data()->clear();
        break;
    case SeriesKind::Line:
    case SeriesKind::Point:
        if (target.spec->xAscending)
            static_cast<QCPGraph *>(target.plottable)->data()->clear();
        else
            static_cast<QCPCurve *>(target.plottable)->data()->clear();
        break;
    }
    target.labels.clear();
    target.labels.shrink_to_fit();
    target.ascending = true;
}

qsizetype ChartSeries::count(Series series) const
{
    const Entry &target = entry(series);
    switch (target.spec->kind) {
    case SeriesKind::Candle:
        return static_cast<QCPFinancial *>(target.plottable)->data()->size();
    case SeriesKind::Bar:
        return static_cast<QCPBars *>(target.plottable)->data()->size();
    case SeriesKind::Line:
    case SeriesKind::Point:
        break;
    }
    if (target.spec->xAscending)
        return static_cast<QCPGraph *>(target.plottable)->data()->size();
    return static_cast<QCPCurve *>(target.plottable)->data()->size();
}

QString ChartSeries::label(Series series, qsizetype index) const
{
    const Entry &target = entry(series);
    if (index < 0 || index >= static_cast<qsizetype>(target.labels.size()))
        return {};
    return target.labels[static_cast<std::size_t>(index)];
}

void ChartSeries::setLabel(Series series, qsizetype index, const QString &label)
{
    if (index < 0 || index >= count(series))
        throw std::out_of_range("no such point");
    Entry &target = entry(series);
    const auto at = static_cast<std::size_t>(index);
    if (at >= target.labels.size()) {
        if (label.isEmpty())
            return;
        target.labels.resize(at + 1);
    }
    target.labels[at] = label;
}

void ChartSeries::updateCurve()
{
    if (!m_candlesChanged)
        return;
    m_candlesChanged = false;
    const auto *candles = static_cast<const QCPFinancial *>(entry(Series::Series13).plottable);
    const QSharedPointer<QCPFinancialDataContainer> data = candles->data();
    std::vector<double> x, close;
    x.reserve(static_cast<std::size_t>(data->size()));
    close.reserve(static_cast<std::size_t>(data->size()));
    for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
        x.push_back(it->key);
        close.push_back(it->close);
    }
    const std::vector<double> fitted = FitPolynomialCurve(x, close);
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(fitted.size()));
    for (std::size_t i = 0; i < fitted.size(); ++i)
        points.append(QCPGraphData(x[i], fitted[i]));
    static_cast<QCPGraph *>(entry(Series::Series16).plottable)->data()->set(points, true);
}

QCPAbstractPlottable *ChartSeries::plottable(Series series) const
{
    return entry(series).plottable;
}

std::pair<qsizetype, qsizetype> ChartSeries::indexRange(Series series, double lowerX,
                                                        double upperX) const
{
    const Entry &target = entry(series);
    const auto range = [](const auto &data, double lower, double upper) {
        const auto begin = data.constBegin();
        const auto first = std::partition_point(begin, data.constEnd(),
                                                [lower](const auto &p) { return p.key < lower; });
        const auto last = std::partition_point(first, data.constEnd(),
                                               [upper](const auto &p) { return p.key <= upper; });
        return std::pair<qsizetype, qsizetype>(first - begin, last - begin);
    };
    switch (target.spec->kind) {
    case SeriesKind::Candle:
        return range(*static_cast<QCPFinancial *>(target.plottable)->data(), lowerX, upperX);
    case SeriesKind::Bar:
        return range(*static_cast<QCPBars *>(target.plottable)->data(), lowerX, upperX);
    case SeriesKind::Line:
    case SeriesKind::Point:
        break;
    }
    if (target.spec->xAscending)
        return range(*static_cast<QCPGraph *>(target.plottable)->data(), lowerX, upperX);
    if (target.ascending)
        return range(*static_cast<QCPCurve *>(target.plottable)->data(), lowerX, upperX);
    return {0, count(series)};
}

bool ChartSeries::pointAt(Series series, qsizetype index, double &x, double &y) const
{
    if (index < 0 || index >= count(series))
        return false;
    const Entry &target = entry(series);
    switch (target.spec->kind) {
    case SeriesKind::Candle: {
        const auto it =
            static_cast<QCPFinancial *>(target.plottable)->data()->at(static_cast<int>(index));
        x = it->key;
        y = it->close;
        return true;
    }
    case SeriesKind::Bar: {
        const auto it =
            static_cast<QCPBars *>(target.plottable)->data()->at(static_cast<int>(index));
        x = it->key;
        y = it->value;
        return true;
    }
    case SeriesKind::Line:
    case SeriesKind::Point:
        break;
    }
    if (target.spec->xAscending) {
        const auto it =
            static_cast<QCPGraph *>(target.plottable)->data()->at(static_cast<int>(index));
        x = it->key;
        y = it->value;
    } else {
        const auto it =
            static_cast<QCPCurve *>(target.plottable)->data()->at(static_cast<int>(index));
        x = it->key;
        y = it->value;
    }
    return true;
}

} // namespace velmorant
