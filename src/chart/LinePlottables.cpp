// Lines and symbols: where their points outnumber the pixel columns, only what can differ
// on screen in each column; dense lines without antialiasing written into pixels.
#include "chart/ChartPlottables.h"
#include "chart/LineColumns.h"
#include "chart/LineSampling.h"
#include "chart/PixelColumns.h"
#include "chart/PlottableColumns.h"
#include "chart/PlottableKinds.h"
#include "chart/SymbolStamps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// Symbols stand centred on the nearest pixel.
int nearestColumn(const QCPAxis &keyAxis, double key)
{
    return qRound(keyAxis.coordToPixel(key));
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
            const QVector<QCPGraphData> sampled = sampledLine<QCPGraphData>(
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
            for (const ColumnRun &run : FloorColumnRuns(*mDataContainer, *keyAxis, first, last)) {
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

} // namespace

QCPGraph *CreateSymbolGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                            Series series)
{
    return new SymbolGraph(keyAxis, valueAxis, source, series);
}

QCPCurve *CreateCheckLineCurve(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                               Series series)
{
    return new CheckLineCurve(keyAxis, valueAxis, source, series);
}

} // namespace velmorant
