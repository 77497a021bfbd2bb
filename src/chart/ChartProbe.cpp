/*
 * Finds what lies under a widget pixel position by turning it into plot coordinates through the
 * axes of the band that holds it. BandAt finds that band, and HitAt, StepAt and ReadoutAt all
 * start from it. HitAt walks the series table from last to first, using QCustomPlot's own hit test
 * for candles and line-hit series, and pixel distances to points for the rest; ChartSeries
 * supplies the points, index ranges and labels.
 */
#include "chart/ChartProbe.h"

#include "chart/BandLayout.h"
#include "chart/ChartSeries.h"

#include <cmath>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// The nearest point symbol of `spec` within the tolerance, lines ignored.
std::optional<std::pair<qsizetype, double>> nearestPoint(const ChartSeries &series,
                                                         const BandAxes &axes,
                                                         const SeriesSpec &spec, QPointF pos,
                                                         double within)
{
    const QCPAxis *keyAxis = axes.keyAxisOf(spec);
    const QCPAxis *valueAxis = axes.valueAxisOf(spec);
    // The pixel tolerance becomes a key range first, so only points that can lie within it are
    // measured; on a reversed axis the left pixel gives the higher key, hence the swap.
    double lower = keyAxis->pixelToCoord(pos.x() - within);
    double upper = keyAxis->pixelToCoord(pos.x() + within);
    if (lower > upper)
        std::swap(lower, upper);
    const auto [first, last] = series.indexRange(spec.series, lower, upper);
    std::optional<std::pair<qsizetype, double>> best;
    for (qsizetype i = first; i < last; ++i) {
        double x = 0, y = 0;
        if (!series.pointAt(spec.series, i, x, y))
            continue;
        const QPointF at(keyAxis->coordToPixel(x), valueAxis->coordToPixel(y));
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        // Only a strictly nearer point replaces the best, so among equally distant points the
        // earliest index wins; a point exactly at the tolerance does not count.
        if (distance < within && (!best || distance < best->second))
            best = std::pair(i, distance);
    }
    return best;
}

} // namespace

std::optional<Band> BandAt(const BandAxes &axes, QPointF pos)
{
    for (const BandLayout &band : Bands) {
        // The first band in Bands whose axis rectangle holds the position, rounded to whole
        // pixels, is the answer.
        if (axes.rect(band.band)->rect().contains(pos.toPoint()))
            return band.band;
    }
    return std::nullopt;
}

std::optional<ChartHit> HitAt(const ChartSeries &series, const BandAxes &axes, QPointF pos)
{
    const std::optional<Band> band = BandAt(axes, pos);
    if (!band)
        return std::nullopt;
    // Later series are drawn over earlier ones: the topmost one under the mouse wins.
    for (auto row = SeriesLayout.rbegin(); row != SeriesLayout.rend(); ++row) {
        const SeriesSpec &spec = *row;
        if (!spec.hoverHighlight || spec.band != *band || !series.shown(spec.series) ||
            series.count(spec.series) == 0)
            continue;
        if (spec.kind == SeriesKind::Candle || spec.lineHits) {
            // Inside a candle's body counts as just within the tolerance.
            QVariant details;
            // selectTest gives a negative distance when nothing is hit and puts the hit data
            // points into `details`; the first of them becomes the hit's index.
            const double distance = series.plottable(spec.series)->selectTest(pos, false, &details);
            const QCPDataSelection selection = details.value<QCPDataSelection>();
            if (distance >= 0 && distance < HitTolerance && !selection.isEmpty())
                return ChartHit{spec.series, selection.dataRange().begin()};
        } else if (const auto point = nearestPoint(series, axes, spec, pos, HitTolerance)) {
            return ChartHit{spec.series, point->first};
        }
    }
    return std::nullopt;
}

QString MarksTipText(const ChartSeries &series, const ChartHit &hit)
{
    const SeriesSpec &spec = SpecOf(hit.series);
    QString text = LegendText(spec);
    const QString label = series.label(hit.series, hit.index);
    if (!label.isEmpty())
        text += QLatin1Char('\n') + label;
    return text;
}

std::optional<qsizetype> StepAt(const ChartSeries &series, const BandAxes &axes, QPointF pos)
{
    if (!BandAt(axes, pos))
        return std::nullopt;
    // Candle k stands at X = k, so rounding picks the nearest candle: a coordinate of 4.6 gives
    // step 5, which counts only while there are at least six candles.
    const double step = std::round(axes.bottom()->pixelToCoord(pos.x()));
    if (step >= 0 && step < static_cast<double>(series.count(Series::Series13)))
        return static_cast<qsizetype>(step);
    return std::nullopt;
}

CursorReadout ReadoutAt(const ChartSeries &series, const BandAxes &axes, QPointF pos)
{
    CursorReadout readout;
    const std::optional<Band> band = BandAt(axes, pos);
    if (!band)
        return readout;
    if (const std::optional<qsizetype> step = StepAt(series, axes, pos))
        readout.time = series.label(Series::Series13, *step);

    const QCPAxis *axis = axes.value(*band);
    const double value = axis->pixelToCoord(pos.y());
    const double span = axis->range().size();
    // The decimals follow the value axis' visible span: 12.3456 shows as 12 for a span of 250,
    // 12.35 for a span of 5 and 12.346 for a span of 0.5.
    const int decimals = span >= 100 ? 0 : span >= 1 ? 2 : 3;
    readout.value = QString::number(value, 'f', decimals);
    return readout;
}

} // namespace velmorant
