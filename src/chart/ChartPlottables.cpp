#include "chart/ChartPlottables.h"

#include "chart/BandLayout.h"
#include "chart/BlendedDrawing.h"
#include "chart/ChartStyle.h"
#include "chart/LineColumns.h"
#include "chart/PixelColumns.h"
#include "chart/SymbolStamps.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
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

// The pixel column a key lands in, for lines, candles and bars; and for symbols, which stand
// centred on the nearest pixel.
int floorColumn(const QCPAxis &keyAxis, double key)
{
    return static_cast<int>(std::floor(keyAxis.coordToPixel(key)));
}

int nearestColumn(const QCPAxis &keyAxis, double key)
{
    return qRound(keyAxis.coordToPixel(key));
}

// The index of the first point at or past `limit` among [first, last), guessed as if their keys
// were evenly spaced (as a chart's steps are): reading only the two ends, where a search would
// touch memory all along the points.
template <class KeyOf> auto evenKeyGuess(qsizetype first, qsizetype last, KeyOf key)
{
    const double from = first < last ? key(first) : 0;
    const double spacing =
        last - first > 1 ? (key(last - 1) - from) / static_cast<double>(last - 1 - first) : 0;
    return [first, from, spacing](double limit) -> qsizetype {
        const double steps = std::ceil((limit - from) / spacing);
        if (!(spacing > 0) || !(steps < 1e15))
            return first;
        return first + static_cast<qsizetype>(qMax(0.0, steps));
    };
}

// Where the run of points from `at` in pixel column `column` ends, guessed from the keys:
// the first point past the column's right edge (`edge` 1 for columns that floor the pixel,
// 0.5 for those that round it).
template <class Data>
auto keyEndGuess(const Data &data, const QCPAxis &axis, double edge, qsizetype first,
                 qsizetype last)
{
    const auto begin = data.constBegin();
    const auto guess = evenKeyGuess(first, last, [begin](qsizetype i) { return (begin + i)->key; });
    return [guess, &axis, edge](qsizetype, int column) {
        return guess(axis.pixelToCoord(column + edge));
    };
}

// Whether `points` in view are drawn column by column: only where they outnumber the
// columns (otherwise every point is drawn as it always was), and only with keys that only
// grow on an axis that is not reversed, whose columns then never fall from point to point.
bool byColumns(const PlottableSource &source, Series series, const QCPAxis *keyAxis,
               qsizetype points)
{
    return source.drawsByColumns() && keyAxis && !keyAxis->rangeReversed() &&
           source.keysAscending(series) && points > keyAxis->axisRect()->width();
}

// In index order, without repeats, the points of a run that can differ on screen: its first,
// its lowest, its highest and its last; every point of a column with a few (that costs no
// more than a column, and draws exactly what they draw).
constexpr qsizetype FewPoints = 8;

// A line's symbols in a column of more points than this form a ribbon from its lowest to its
// highest row: so many points of a line that moves a little from one to the next visit every
// row between. Fewer are stamped one by one.
constexpr qsizetype RibbonPoints = 48;

std::vector<qsizetype> shownPoints(const ColumnRun &run, const RangeExtremes::Span &span)
{
    if (run.last - run.first <= FewPoints || (!span.hasLow() && !span.hasHigh())) {
        std::vector<qsizetype> every;
        for (qsizetype i = run.first; i < run.last; ++i)
            every.push_back(i);
        return every;
    }
    std::vector<qsizetype> points{run.first, run.last - 1};
    if (span.hasLow())
        points.push_back(span.lowAt);
    if (span.hasHigh())
        points.push_back(span.highAt);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::vector<qsizetype> shownPoints(const ColumnRun &run, const PlottableSource &source,
                                   Series series)
{
    if (run.last - run.first <= FewPoints)
        return shownPoints(run, RangeExtremes::Span{});
    return shownPoints(run, source.extremes(series, run.first, run.last));
}

class CandlePlottable final : public QCPFinancial
{
public:
    CandlePlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source)
        : QCPFinancial(keyAxis, valueAxis), m_source(source)
    {
    }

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
        const auto add = [&](int column, double open, double close, double low, double high) {
            const QLineF line(column + 0.5, valueAxis->coordToPixel(low), column + 0.5,
                              valueAxis->coordToPixel(high));
            (close >= open ? rising : falling).append(line);
        };
        if (m_source.drawsByColumns() && !keyAxis->rangeReversed()) {
            const auto base = mDataContainer->constBegin();
            const auto columnOf = [&](qsizetype i) {
                return floorColumn(*keyAxis, (base + i)->key);
            };
            for (const ColumnRun &run :
                 ColumnRuns(begin - base, end - base, columnOf,
                            keyEndGuess(*mDataContainer, *keyAxis, 1, begin - base, end - base))) {
                const RangeExtremes::Span span =
                    m_source.extremes(Series::Series13, run.first, run.last);
                add(run.column, (base + run.first)->open, (base + run.last - 1)->close, span.low,
                    span.high);
            }
        } else {
            int column = std::numeric_limits<int>::min();
            double open = 0, close = 0, low = 0, high = 0;
            for (auto it = begin; it != end; ++it) {
                const int x = floorColumn(*keyAxis, it->key);
                if (x != column) {
                    if (column != std::numeric_limits<int>::min())
                        add(column, open, close, low, high);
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
            if (column != std::numeric_limits<int>::min())
                add(column, open, close, low, high);
        }
        painter->setPen(penPositive());
        painter->drawLines(rising);
        painter->setPen(penNegative());
        painter->drawLines(falling);
    }

private:
    const PlottableSource &m_source;
};

// The bars, see-through: every bar is painted opaque and the whole blended once (bars
// never overlap: where many share a pixel column, that column shows one bar from the
// base to the furthest of their values).
class BarPlottable final : public QCPBars
{
public:
    BarPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source, Series series)
        : QCPBars(keyAxis, valueAxis), m_source(source), m_series(series)
    {
    }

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
        // The same columns as the rows whose centres their rectangles hold, as the painter
        // fills them.
        std::vector<ColumnFill> columns;
        const auto column = [&](int x, double lowest, double highest) {
            const double top = valueAxis->coordToPixel(highest);
            const double bottom = valueAxis->coordToPixel(lowest);
            shapes.append(QRectF(x, qMin(top, bottom), 1, std::abs(bottom - top)));
            const double upper = qBound(-1e6, qMin(top, bottom), 1e6);
            const double lower = qBound(-1e6, qMax(top, bottom), 1e6);
            columns.push_back({x, static_cast<int>(std::lround(upper)),
                               static_cast<int>(std::lround(lower)) - 1});
        };
        QColor opaque = brush().color();
        const double opacity = opaque.alphaF();
        opaque.setAlpha(255);
        if (stepPixels(*keyAxis) >= DenseStepPixels) {
            for (auto it = begin; it != end; ++it)
                shapes.append(getBarRect(it->key, it->value));
        } else if (m_source.drawsByColumns() && m_source.keysAscending(m_series) &&
                   !keyAxis->rangeReversed()) {
            const auto base = mDataContainer->constBegin();
            const auto columnOf = [&](qsizetype i) {
                return floorColumn(*keyAxis, (base + i)->key);
            };
            for (const ColumnRun &run :
                 ColumnRuns(begin - base, end - base, columnOf,
                            keyEndGuess(*mDataContainer, *keyAxis, 1, begin - base, end - base))) {
                const RangeExtremes::Span span = m_source.extremes(m_series, run.first, run.last);
                column(run.column, qMin(baseValue(), span.low), qMax(baseValue(), span.high));
            }
        } else {
            double lowest = 0, highest = 0;
            int at = std::numeric_limits<int>::min();
            const auto flush = [&] {
                if (at != std::numeric_limits<int>::min())
                    column(at, lowest, highest);
            };
            for (auto it = begin; it != end; ++it) {
                const int x = floorColumn(*keyAxis, it->key);
                if (x != at) {
                    flush();
                    at = x;
                    lowest = qMin(baseValue(), it->value);
                    highest = qMax(baseValue(), it->value);
                } else {
                    lowest = qMin(lowest, it->value);
                    highest = qMax(highest, it->value);
                }
            }
            flush();
        }
        if (!columns.empty() && painter->transform().type() <= QTransform::TxTranslate &&
            !painter->testRenderHint(QPainter::Antialiasing)) {
            DrawBlendedColumns(*painter, clipRect(), opacity, opaque.rgba(), columns);
            return;
        }
        DrawBlended(*painter, clipRect(), opacity, [&](QPainter &shapesPainter) {
            shapesPainter.setPen(Qt::NoPen);
            shapesPainter.setBrush(opaque);
            shapesPainter.drawRects(shapes);
        });
    }

private:
    const PlottableSource &m_source;
    Series m_series;
};

// The points of the line through the points [first, last) (keys that only grow) that
// QCustomPlot's adaptive sampling draws: where they average two or more a pixel, each pixel's
// first point, lowest and highest value, and last point as the sampling places them, found a
// pixel at a time by bisection, so the same line costs the pixels instead of the points.
// `valuesOf(first, last)` gives the extremes of the values of [first, last).
template <class KeyOf, class ValueOf, class ValuesOf>
QVector<QCPGraphData> sampledLine(const QCPAxis &keyAxis, qsizetype first, qsizetype last,
                                  KeyOf key, ValueOf value, ValuesOf valuesOf)
{
    QVector<QCPGraphData> line;
    if (first >= last)
        return line;
    const double keyPixelSpan =
        qAbs(keyAxis.coordToPixel(key(first)) - keyAxis.coordToPixel(key(last - 1)));
    qsizetype maxCount = std::numeric_limits<int>::max();
    if (2 * keyPixelSpan + 2 < static_cast<double>(std::numeric_limits<int>::max()))
        maxCount = static_cast<int>(2 * keyPixelSpan + 2);
    if (last - first < maxCount) {
        for (qsizetype i = first; i < last; ++i)
            line.append(QCPGraphData(key(i), value(i)));
        return line;
    }
    const auto startOf = [&](double k) {
        return keyAxis.pixelToCoord(static_cast<int>(keyAxis.coordToPixel(k)));
    };
    double start = startOf(key(first));
    double lastEnd = start;
    const double epsilon = qAbs(start - keyAxis.pixelToCoord(keyAxis.coordToPixel(start) + 1.0));
    const auto guess = evenKeyGuess(first, last, key);
    qsizetype at = first;
    while (at < last) {
        // The interval: the points whose keys lie below start + epsilon.
        const double limit = start + epsilon;
        const qsizetype beyond =
            RunEnd(at, last, guess(limit), [&](qsizetype i) { return key(i) < limit; });
        if (beyond - at >= 2) {
            const RangeExtremes::Span span = valuesOf(at, beyond);
            if (lastEnd < start - epsilon)
                line.append(QCPGraphData(start + epsilon * 0.2, value(at)));
            line.append(QCPGraphData(start + epsilon * 0.25, span.low));
            line.append(QCPGraphData(start + epsilon * 0.75, span.high));
            if (beyond < last && key(beyond) > start + epsilon * 2)
                line.append(QCPGraphData(start + epsilon * 0.8, value(beyond - 1)));
        } else {
            line.append(QCPGraphData(key(at), value(at)));
        }
        if (beyond < last) {
            lastEnd = key(beyond - 1);
            start = startOf(key(beyond));
        }
        at = beyond;
    }
    return line;
}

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

// Whether a line can go into a picture pixel by pixel: drawn without antialiasing, in an
// opaque solid pen one or two pixels wide, on a painter that maps points to pixels.
bool linesByColumns(const QPainter &painter, const QPen &pen)
{
    return !painter.testRenderHint(QPainter::Antialiasing) && pen.style() == Qt::SolidLine &&
           pen.color().alpha() == 255 && pen.widthF() <= 2 &&
           painter.transform().type() <= QTransform::TxTranslate;
}

// A dense line (its X never falling) into `picture` as its stretch of rows in each pixel
// column, in the pen's colour and width.
void paintLineColumns(StampedPicture &picture, const QRect &area, const QVector<QPointF> &lines,
                      const QPen &pen)
{
    const int width = qMax(1, qRound(pen.widthF()));
    const std::vector<ColumnStretch> columns = LineColumns(lines, area.left(), area.width(), width);
    const QRgb colour = pen.color().rgba();
    for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
        const ColumnStretch &stretch = columns[static_cast<std::size_t>(x)];
        if (stretch.empty())
            continue;
        for (int band = 0; band < width; ++band)
            picture.paintColumn(area.left() + x + band, stretch.top, stretch.bottom, colour);
    }
}

// A line or point series whose symbols are stamped, once per pixel, into a picture that
// is then drawn in one go: a long stock puts many symbols on the same pixel, and this
// painter charges a great deal for every small picture or shape drawn on its own. Where its
// points outnumber the pixel columns it is drawn a column at a time: the line through each
// column's first, lowest, highest and last point; the symbols of a line from its lowest to its
// highest row (the points between them visit that stretch), of points alone at those points.
class SymbolGraph final : public QCPGraph
{
public:
    SymbolGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source, Series series)
        : QCPGraph(keyAxis, valueAxis), m_source(source), m_series(series)
    {
    }

protected:
    void draw(QCPPainter *painter) override
    {
        const QCPAxis *keyAxis = mKeyAxis.data();
        const QCPAxis *valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis || keyAxis->range().size() <= 0 || mDataContainer->isEmpty())
            return QCPGraph::draw(painter);
        QCPGraphDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
        if (!byColumns(m_source, m_series, keyAxis, end - begin))
            return QCPGraph::draw(painter);
        const auto base = mDataContainer->constBegin();
        const QRect area = clipRect();
        StampedPicture picture(area, stamp());
        if (mLineStyle != lsNone && mPen.style() != Qt::NoPen) {
            const QVector<QCPGraphData> sampled = sampledLine(
                *keyAxis, begin - base, end - base, [&](qsizetype i) { return (base + i)->key; },
                [&](qsizetype i) { return (base + i)->value; },
                [&](qsizetype from, qsizetype to) {
                    return m_source.extremes(m_series, from, to);
                });
            const QVector<QPointF> lines = dataToLines(sampled);
            applyDefaultAntialiasingHint(painter);
            if (sampled.size() < end - begin && linesByColumns(*painter, mPen)) {
                // Several points a pixel: the line's stretch in each column goes into the
                // picture under the symbols.
                paintLineColumns(picture, area, lines, mPen);
            } else {
                painter->setPen(mPen);
                painter->setBrush(Qt::NoBrush);
                drawLinePlot(painter, lines);
            }
        }
        if (mScatterStyle.isNone() || area.isEmpty()) {
            picture.drawOn(painter);
            return;
        }
        const auto columnOf = [&](qsizetype i) { return nearestColumn(*keyAxis, (base + i)->key); };
        const auto rowOf = [&](double value) { return qRound(valueAxis->coordToPixel(value)); };
        std::vector<StampedPicture::Ribbon> ribbons;
        for (const ColumnRun &run :
             ColumnRuns(begin - base, end - base, columnOf,
                        keyEndGuess(*mDataContainer, *keyAxis, 0.5, begin - base, end - base))) {
            if (mLineStyle != lsNone && run.last - run.first > RibbonPoints) {
                const RangeExtremes::Span span = m_source.extremes(m_series, run.first, run.last);
                if (span.hasLow() && span.hasHigh()) {
                    const int top = rowOf(span.high);
                    const int bottom = rowOf(span.low);
                    ribbons.push_back({run.column, qMin(top, bottom), qMax(top, bottom)});
                }
                continue;
            }
            if (mLineStyle != lsNone) {
                // Each point's symbol, once per row of the column.
                int lastRow = std::numeric_limits<int>::min();
                for (qsizetype i = run.first; i < run.last; ++i) {
                    const double value = (base + i)->value;
                    if (qIsNaN(value) || rowOf(value) == lastRow)
                        continue;
                    lastRow = rowOf(value);
                    picture.stamp(run.column, lastRow);
                }
                continue;
            }
            for (const qsizetype i : shownPoints(run, m_source, m_series)) {
                const double value = (base + i)->value;
                if (!qIsNaN(value))
                    picture.stamp(run.column, rowOf(value));
            }
        }
        picture.stampDown(ribbons);
        picture.drawOn(painter);
    }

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
        const QRect area = clipRect();
        if (style.isNone() || scatters.isEmpty() || area.isEmpty())
            return;
        StampedPicture picture(area, stamp());
        for (const QPointF &point : scatters)
            picture.stamp(qRound(point.x()), qRound(point.y()));
        picture.drawOn(painter);
    }

private:
    const Stamp &stamp() const
    {
        if (!m_stampMade) {
            m_stamp = StampOf(mScatterStyle, pen());
            m_stampMade = true;
        }
        return m_stamp;
    }

    const PlottableSource &m_source;
    Series m_series;
    mutable bool m_stampMade = false;
    mutable Stamp m_stamp;
};

// A check line: drawn in the order its points came. Where many points share a pixel
// column, only the ones that show are drawn (the first, the lowest, the highest and the
// last of each run in one column), without antialiasing.
class CheckLineCurve final : public QCPCurve
{
public:
    CheckLineCurve(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                   Series series)
        : QCPCurve(keyAxis, valueAxis), m_source(source), m_series(series)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, mAntialiased && !dense(), QCP::aePlottables);
    }

    void draw(QCPPainter *painter) override
    {
        const QCPAxis *keyAxis = mKeyAxis.data();
        const QCPAxis *valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis || !m_source.keysAscending(m_series))
            return QCPCurve::draw(painter);
        // The points in view, and one more on either side for the lines to the edges.
        const auto base = mDataContainer->constBegin();
        const QCPRange range = keyAxis->range();
        const auto from =
            std::partition_point(base, mDataContainer->constEnd(),
                                 [&](const QCPCurveData &p) { return p.key < range.lower; });
        const auto to =
            std::partition_point(from, mDataContainer->constEnd(),
                                 [&](const QCPCurveData &p) { return p.key <= range.upper; });
        const qsizetype first = qMax<qsizetype>(0, (from - base) - 1);
        const qsizetype last = qMin<qsizetype>(mDataContainer->size(), (to - base) + 1);
        if (!byColumns(m_source, m_series, keyAxis, last - first))
            return QCPCurve::draw(painter);
        if (mLineStyle == lsNone || mPen.style() == Qt::NoPen)
            return;
        const auto pixel = [&](qsizetype i) {
            const auto point = base + i;
            return QPointF(keyAxis->coordToPixel(point->key),
                           valueAxis->coordToPixel(point->value));
        };
        QVector<QPointF> shown;
        const bool reduced = last - first >= 4 * denseWidth();
        if (!reduced) {
            for (qsizetype i = first; i < last; ++i)
                shown.append(pixel(i));
        } else {
            // As drawCurveLine below reduces the runs, with the extremes of each found at once.
            const auto columnOf = [&](qsizetype i) {
                return floorColumn(*keyAxis, (base + i)->key);
            };
            for (const ColumnRun &run :
                 ColumnRuns(first, last, columnOf,
                            keyEndGuess(*mDataContainer, *keyAxis, 1, first, last))) {
                const RangeExtremes::Span span = m_source.extremes(m_series, run.first, run.last);
                // Highest value: topmost pixel, and the other way round.
                const qsizetype top = span.hasHigh() ? span.highAt : run.first;
                const qsizetype bottom = span.hasLow() ? span.lowAt : run.first;
                shown.append(pixel(run.first));
                for (const qsizetype i : {qMin(top, bottom), qMax(top, bottom), run.last - 1}) {
                    if (i != run.first && shown.last() != pixel(i))
                        shown.append(pixel(i));
                }
            }
        }
        // The line is drawn with the hint the curve's (empty) fill left, as QCPCurve::draw leaves
        // it for drawCurveLine.
        applyFillAntialiasingHint(painter);
        if (reduced && linesByColumns(*painter, mPen)) {
            static const Stamp noSymbol;
            StampedPicture picture(clipRect(), noSymbol);
            paintLineColumns(picture, clipRect(), shown, mPen);
            picture.drawOn(painter);
            return;
        }
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        drawSegments(painter, shown);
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

    const PlottableSource &m_source;
    Series m_series;
};

// The curve fitted to the candles: as many points as candles, at their X, computed from the
// fit's few coefficients where they are drawn or asked for, and drawn as the graph of those
// points is, a pixel at a time where they are many.
class FittedCurveGraph final : public QCPGraph
{
public:
    FittedCurveGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source)
        : QCPGraph(keyAxis, valueAxis), m_source(source)
    {
    }

    int dataCount() const override { return static_cast<int>(curve().count); }
    double dataMainKey(int index) const override { return index; }
    double dataSortKey(int index) const override { return index; }
    double dataMainValue(int index) const override { return curve().at(index); }
    QCPRange dataValueRange(int index) const override
    {
        const double value = dataMainValue(index);
        return QCPRange(value, value);
    }
    QPointF dataPixelPosition(int index) const override { return pixelAt(index); }
    bool sortKeyIsMainKey() const override { return true; }
    int findBegin(double sortKey, bool expandedRange = true) const override
    {
        const double first = std::ceil(sortKey) - (expandedRange ? 1 : 0);
        return static_cast<int>(std::clamp(first, 0.0, static_cast<double>(dataCount())));
    }
    int findEnd(double sortKey, bool expandedRange = true) const override
    {
        const double end = std::floor(sortKey) + (expandedRange ? 2 : 1);
        return static_cast<int>(std::clamp(end, 0.0, static_cast<double>(dataCount())));
    }

    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain = QCP::sdBoth) const override
    {
        foundRange = dataCount() > 0;
        return foundRange ? QCPRange(0, dataCount() - 1) : QCPRange();
    }
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override
    {
        const bool everyPoint = inKeyRange == QCPRange();
        const int first = everyPoint ? 0 : findBegin(inKeyRange.lower, false);
        const int last = everyPoint ? dataCount() : findEnd(inKeyRange.upper, false);
        foundRange = first < last;
        if (!foundRange)
            return QCPRange();
        const auto [low, high] = curve().extremesOver(first, last);
        return QCPRange(low, high);
    }

    // The distance from `pos` to the line, and the nearest of its points.
    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const override
    {
        if ((onlySelectable && !mSelectable) || dataCount() == 0 || !mKeyAxis || !mValueAxis ||
            !mKeyAxis->axisRect()->rect().contains(pos.toPoint()))
            return -1;
        // The stretch of the line within a reach of the mouse, sampled at least four times
        // a pixel.
        constexpr double Reach = 16;
        double lower = mKeyAxis->pixelToCoord(pos.x() - Reach);
        double upper = mKeyAxis->pixelToCoord(pos.x() + Reach);
        if (lower > upper)
            std::swap(lower, upper);
        lower = std::clamp(lower, 0.0, dataCount() - 1.0);
        upper = std::clamp(upper, 0.0, dataCount() - 1.0);
        const double stride = qMax(1.0, (upper - lower) / (8 * Reach));
        double best = std::numeric_limits<double>::max();
        int nearest = -1;
        double nearestDistance = std::numeric_limits<double>::max();
        QPointF previous;
        bool hasPrevious = false;
        for (double key = std::floor(lower); key <= std::ceil(upper) + stride; key += stride) {
            const double at = std::min(key, dataCount() - 1.0);
            const QPointF point(mKeyAxis->coordToPixel(at),
                                mValueAxis->coordToPixel(curve().at(at)));
            if (hasPrevious) {
                best =
                    qMin(best, std::sqrt(QCPVector2D(pos).distanceSquaredToLine(previous, point)));
            }
            const double distance = QLineF(point, pos).length();
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = static_cast<int>(std::lround(at));
            }
            previous = point;
            hasPrevious = true;
            if (at >= dataCount() - 1.0)
                break;
        }
        if (!hasPrevious)
            return -1;
        best = qMin(best, nearestDistance);
        if (details)
            details->setValue(QCPDataSelection(QCPDataRange(nearest, nearest + 1)));
        return best;
    }

protected:
    void draw(QCPPainter *painter) override
    {
        const QCPAxis *keyAxis = mKeyAxis.data();
        if (!keyAxis || !mValueAxis || keyAxis->range().size() <= 0 || dataCount() == 0 ||
            mLineStyle == lsNone || mPen.style() == Qt::NoPen)
            return;
        const QCPRange range = keyAxis->range();
        const int first = findBegin(range.lower);
        const int last = findEnd(range.upper);
        const RunningCurveFit::Curve &fit = curve();
        // Drawn as a graph of its points with adaptive sampling draws them.
        const QVector<QCPGraphData> sampled = sampledLine(
            *keyAxis, first, last, [](qsizetype i) { return static_cast<double>(i); },
            [&](qsizetype i) { return fit.at(static_cast<double>(i)); },
            [&](qsizetype from, qsizetype to) {
                const auto [low, high] = fit.extremesOver(from, to);
                RangeExtremes::Span span;
                span.low = low;
                span.high = high;
                span.lowAt = span.highAt = from;
                return span;
            });
        const QVector<QPointF> lines = dataToLines(sampled);
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        applyDefaultAntialiasingHint(painter);
        drawSegments(painter, lines);
    }

private:
    const RunningCurveFit::Curve &curve() const { return m_source.curve(); }
    QPointF pixelAt(int index) const
    {
        return {mKeyAxis->coordToPixel(index), mValueAxis->coordToPixel(curve().at(index))};
    }

    const PlottableSource &m_source;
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
        auto *candles = new CandlePlottable(keyAxis, valueAxis, source);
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
        auto *bars = new BarPlottable(keyAxis, valueAxis, source, spec.series);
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
        if (spec.source == PlotSource::Derived) {
            auto *graph = new FittedCurveGraph(keyAxis, valueAxis, source);
            graph->setLineStyle(QCPGraph::lsLine);
            graph->setScatterStyle(symbol);
            plottable = graph;
        } else if (spec.xAscending) {
            auto *graph = new SymbolGraph(keyAxis, valueAxis, source, spec.series);
            graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
            graph->setScatterStyle(symbol);
            graph->setAdaptiveSampling(true);
            plottable = graph;
        } else {
            // Drawn in the order the points came, whatever their X.
            auto *curve = new CheckLineCurve(keyAxis, valueAxis, source, spec.series);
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
