// The curve fitted to the candles, drawn from the fit's few coefficients.
#include "chart/ChartPlottables.h"
#include "chart/LineSampling.h"
#include "chart/PlottableKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// The curve fitted to the candles: as many points as candles, at their X, computed from the
// fit's few coefficients where they are drawn or asked for, and drawn as the graph of those
// points is, a pixel at a time where they are many.
class FittedCurveGraph final : public QCPGraph
{
public:
    // The source is held by reference, so it must outlive the graph. Every method reads the fit
    // through curve(), so the graph always shows the source's current fit.
    FittedCurveGraph(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source)
        : QCPGraph(keyAxis, valueAxis), m_source(source)
    {
    }

    // The fit's count is 0 when there is no curve, so every check of dataCount() treats that case
    // as an empty graph.
    int dataCount() const override { return static_cast<int>(curve().count); }
    // Point i lies at X = i, the candle index, so its key and its sort key are the index itself.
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
    // Gives the first index at or after sortKey, or one further left when expanded, so that a line
    // entering the range starts outside it. For example, 3.2 gives ceil 4, or 3 when expanded,
    // clamped to 0 ... dataCount().
    int findBegin(double sortKey, bool expandedRange = true) const override
    {
        const double first = std::ceil(sortKey) - (expandedRange ? 1 : 0);
        return static_cast<int>(std::clamp(first, 0.0, static_cast<double>(dataCount())));
    }
    // Gives an exclusive end one past the last index at or before sortKey, or one further right
    // when expanded. For example, 7.6 gives 8, or 9 when expanded.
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
        // A default QCPRange means every point. Otherwise only whole indices inside the key range
        // count, and extremesOver evaluates just the ends and the points beside turns.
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
        // A position outside the axis rectangle counts as a miss, as does an empty curve.
        if ((onlySelectable && !mSelectable) || dataCount() == 0 || !mKeyAxis || !mValueAxis ||
            !mKeyAxis->axisRect()->rect().contains(pos.toPoint()))
            return -1;
        // The stretch of the line within a reach of the mouse, sampled at least four times
        // a pixel.
        constexpr double Reach = 16;
        double lower = mKeyAxis->pixelToCoord(pos.x() - Reach);
        double upper = mKeyAxis->pixelToCoord(pos.x() + Reach);
        // A reversed key axis gives the keys in falling order, so they are swapped before clamping
        // to the point range.
        if (lower > upper)
            std::swap(lower, upper);
        lower = std::clamp(lower, 0.0, dataCount() - 1.0);
        upper = std::clamp(upper, 0.0, dataCount() - 1.0);
        // Gives at most 8 * Reach samples across the 2 * Reach pixels, which is four a pixel, and
        // never less than one key apart. For example, 1280 keys within reach give a stride of 10.
        const double stride = qMax(1.0, (upper - lower) / (8 * Reach));
        double best = std::numeric_limits<double>::max();
        int nearest = -1;
        double nearestDistance = std::numeric_limits<double>::max();
        QPointF previous;
        bool hasPrevious = false;
        // The loop runs one stride past the end so the last sample reaches it. Samples past the
        // last point are clamped to it, and the break stops after that point.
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
                // The nearest point is the index closest to the nearest sample, rounded.
                nearest = static_cast<int>(std::lround(at));
            }
            previous = point;
            hasPrevious = true;
            if (at >= dataCount() - 1.0)
                break;
        }
        if (!hasPrevious)
            return -1;
        // With a single sample there is no segment, so the distance to that point is the result.
        best = qMin(best, nearestDistance);
        // The selection holds just the nearest point.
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
        // The expanded ends take in one point beyond each side, so the line reaches the edges of
        // the plot.
        const int first = findBegin(range.lower);
        const int last = findEnd(range.upper);
        const RunningCurveFit::Curve &fit = curve();
        // Drawn as a graph of its points with adaptive sampling draws them.
        const QVector<QCPGraphData> sampled = sampledLine<QCPGraphData>(
            *keyAxis, first, last, [](qsizetype i) { return static_cast<double>(i); },
            [&](qsizetype i) { return fit.at(static_cast<double>(i)); },
            [&](qsizetype from, qsizetype to) {
                const auto [low, high] = fit.extremesOver(from, to);
                RangeExtremes::Span span;
                span.low = low;
                span.high = high;
                // extremesOver gives only the values, not where they lie, so both are placed at
                // the stretch's start.
                span.lowAt = span.highAt = from;
                return span;
            });
        // The sampled points become pixel lines, drawn as separate segments with the graph's pen
        // and no fill.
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

} // namespace

// The graph is returned as a plain QCPGraph; it reads the fit from `source` each time it is drawn
// or queried.
QCPGraph *CreateFittedCurve(QCPAxis *keyAxis, QCPAxis *valueAxis, const PlottableSource &source)
{
    return new FittedCurveGraph(keyAxis, valueAxis, source);
}

} // namespace velmorant
