// Candles and see-through bars: where steps are narrower than a few pixels, one pixel
// column at a time.
#include "chart/BlendedDrawing.h"
#include "chart/ChartPlottables.h"
#include "chart/PixelColumns.h"
#include "chart/PlottableColumns.h"
#include "chart/PlottableKinds.h"

#include <cmath>
#include <limits>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// Below this many pixels per step, candles and bars are drawn one pixel column at a
// time: what lands in one column would overlap there anyway.
constexpr double DenseStepPixels = 3;

// Pixels per key unit, since keys are steps: coordToPixel(1) = 140 and coordToPixel(0) = 132 give
// 8, at least DenseStepPixels, so normal drawing.
double stepPixels(const QCPAxis &keyAxis)
{
    return std::abs(keyAxis.coordToPixel(1) - keyAxis.coordToPixel(0));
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
        // Without both axes, or with steps wide enough, QCPFinancial draws the candles itself.
        if (!keyAxis || !valueAxis || stepPixels(*keyAxis) >= DenseStepPixels) {
            QCPFinancial::draw(painter);
            return;
        }
        QCPFinancialDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        // Each column: from the lowest low to the highest high of its candles, in the
        // colour of its first open against its last close.
        QVector<QLineF> rising, falling;
        // The x of column + 0.5 centres a one-pixel pen on the pixel column; a column whose close
        // equals its open counts as rising.
        const auto add = [&](int column, double open, double close, double low, double high) {
            const QLineF line(column + 0.5, valueAxis->coordToPixel(low), column + 0.5,
                              valueAxis->coordToPixel(high));
            (close >= open ? rising : falling).append(line);
        };
        // Runs from the source go left to right, so this path needs an axis that is not reversed.
        // Run indices are relative to the container's start, with last exclusive.
        if (m_source.drawsByColumns() && !keyAxis->rangeReversed()) {
            const auto base = mDataContainer->constBegin();
            for (const ColumnRun &run :
                 FloorColumnRuns(*mDataContainer, *keyAxis, begin - base, end - base)) {
                const RangeExtremes::Span span =
                    m_source.extremes(Series::Series13, run.first, run.last);
                add(run.column, (base + run.first)->open, (base + run.last - 1)->close, span.low,
                    span.high);
            }
        } else {
            // The smallest int marks "no column yet", so the first candle never flushes an empty
            // column.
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
                // The close is taken from every candle, so the column ends with its last candle's
                // close.
                close = it->close;
            }
            if (column != std::numeric_limits<int>::min())
                add(column, open, close, low, high);
        }
        // One drawLines call per pen, not one per column.
        painter->setPen(penPositive());
        painter->drawLines(rising);
        painter->setPen(penNegative());
        painter->drawLines(falling);
    }

private:
    // Held by reference, so the source must outlive the plottable.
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
        // A column goes straight into pixels where the painter maps points to pixels: the rows
        // whose centres its rectangle holds, as the painter fills it.
        const bool intoPixels = painter->transform().type() <= QTransform::TxTranslate &&
                                !painter->testRenderHint(QPainter::Antialiasing);
        std::vector<ColumnFill> columns;
        // With intoPixels, rows run from round(upper) to round(lower) − 1: top 10.4 and bottom
        // 20.6 give rows 10 to 20, whose centres lie inside. The ±1e6 bound keeps lround and the
        // int cast in range for values far off the axis.
        const auto column = [&](int x, double lowest, double highest) {
            const double top = valueAxis->coordToPixel(highest);
            const double bottom = valueAxis->coordToPixel(lowest);
            if (!intoPixels) {
                shapes.append(QRectF(x, qMin(top, bottom), 1, std::abs(bottom - top)));
                return;
            }
            const double upper = qBound(-1e6, qMin(top, bottom), 1e6);
            const double lower = qBound(-1e6, qMax(top, bottom), 1e6);
            columns.push_back({x, static_cast<int>(std::lround(upper)),
                               static_cast<int>(std::lround(lower)) - 1});
        };
        // The brush's alpha becomes the blend opacity; the bars are painted fully opaque so
        // nothing inside the picture blends twice.
        QColor opaque = brush().color();
        const double opacity = opaque.alphaF();
        opaque.setAlpha(255);
        // Wide steps: each bar's own rectangle, from QCPBars, goes through DrawBlended.
        if (stepPixels(*keyAxis) >= DenseStepPixels) {
            for (auto it = begin; it != end; ++it)
                shapes.append(getBarRect(it->key, it->value));
        } else if (m_source.drawsByColumns() && m_source.keysAscending(m_series) &&
                   !keyAxis->rangeReversed()) {
            // The source's precomputed extremes need ascending keys and an axis that is not
            // reversed. The base value is taken into each column so the bar reaches it.
            const auto base = mDataContainer->constBegin();
            for (const ColumnRun &run :
                 FloorColumnRuns(*mDataContainer, *keyAxis, begin - base, end - base)) {
                const RangeExtremes::Span span = m_source.extremes(m_series, run.first, run.last);
                column(run.column, qMin(baseValue(), span.low), qMax(baseValue(), span.high));
            }
        } else {
            // Grouped by floor column as for candles, each column starting from the base value so
            // a bar runs from the base to its furthest value.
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
        // columns only fills when intoPixels holds; those pixels are written directly, within the
        // plottable's clip rectangle.
        if (!columns.empty()) {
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

} // namespace

// Returned as the base QCustomPlot type, so callers never see the subclass.
QCPFinancial *CreateCandles(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source)
{
    return new CandlePlottable(keyAxis, valueAxis, source);
}

QCPBars *CreateBars(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source,
                    Series series)
{
    // The series selects which extremes the source supplies for the column path.
    return new BarPlottable(keyAxis, valueAxis, source, series);
}

} // namespace velmorant
