#include "chart/ChartSeries.h"

#include "chart/ChartPlottables.h"
#include "chart/CurveFit.h"

#include <algorithm>
#include <qcustomplot.h>
#include <stdexcept>

namespace velmorant {

ChartSeries::ChartSeries(const BandAxes &axes)
{
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row) {
        Entry &entry = m_entries[row];
        entry.spec = &SeriesLayout[row];
        entry.plottable = CreatePlottable(SeriesLayout[row], axes);
        if (auto *graph = qobject_cast<QCPGraph *>(entry.plottable))
            entry.graph = graph->data().data();
        else if (auto *curve = qobject_cast<QCPCurve *>(entry.plottable))
            entry.curve = curve->data().data();
        else if (auto *candles = qobject_cast<QCPFinancial *>(entry.plottable))
            entry.candles = candles->data().data();
        else if (auto *bars = qobject_cast<QCPBars *>(entry.plottable))
            entry.bars = bars->data().data();
    }
}

void ChartSeries::addCandle(double open, double high, double low, double close,
                            const QString &label)
{
    Entry &target = entry(Series::Series13);
    const qsizetype index = target.candles->size();
    target.candles->add(QCPFinancialData(static_cast<double>(index), open, high, low, close));
    if (!label.isEmpty()) {
        target.labels.resize(static_cast<std::size_t>(index));
        target.labels.push_back(label);
    }
    m_candlesChanged = true;
}

void ChartSeries::addPoint(Series series, double x, double y, const QString &label)
{
    Entry &target = entry(series);
    qsizetype index = 0;
    if (target.graph) {
        if (target.spec->source == PlotSource::Derived)
            throw std::invalid_argument("Series16 is computed from the candles");
        index = target.graph->size();
        target.graph->add(QCPGraphData(x, y));
    } else if (target.curve) {
        index = target.curve->size();
        if (index > 0 && x < (target.curve->constEnd() - 1)->key)
            target.ascending = false;
        target.curve->add(QCPCurveData(static_cast<double>(index), x, y));
    } else if (target.bars) {
        index = target.bars->size();
        target.bars->add(QCPBarsData(x, y));
    } else {
        throw std::invalid_argument("Series13 takes candles only");
    }
    if (!label.isEmpty()) {
        target.labels.resize(static_cast<std::size_t>(index));
        target.labels.push_back(label);
    }
}

void ChartSeries::clear(Series series)
{
    Entry &target = entry(series);
    if (target.graph)
        target.graph->clear();
    else if (target.curve)
        target.curve->clear();
    else if (target.bars)
        target.bars->clear();
    else if (target.candles) {
        target.candles->clear();
        m_candlesChanged = true;
    }
    target.labels.clear();
    target.labels.shrink_to_fit();
    target.ascending = true;
}

void ChartSeries::truncateToSteps(qsizetype steps)
{
    const double lastX = static_cast<double>(steps);
    for (Entry &target : m_entries) {
        if (target.candles) {
            const int before = target.candles->size();
            target.candles->removeAfter(lastX - 0.5); // candle k stands at X = k
            m_candlesChanged |= target.candles->size() != before;
        } else if (target.graph) {
            if (target.spec->source != PlotSource::Derived) // that one follows the candles
                target.graph->removeAfter(lastX);
        } else if (target.bars) {
            target.bars->removeAfter(lastX);
        } else if (target.curve) {
            // Ordered by the order added: the points past the step are the last ones.
            int kept = target.curve->size();
            while (kept > 0 && target.curve->at(kept - 1)->key > lastX)
                --kept;
            target.curve->removeAfter(kept - 0.5);
            if (!target.ascending)
                target.ascending = std::is_sorted(
                    target.curve->constBegin(), target.curve->constEnd(),
                    [](const QCPCurveData &a, const QCPCurveData &b) { return a.key < b.key; });
        }
        const auto kept = static_cast<std::size_t>(count(target.spec->series));
        if (kept < target.labels.size())
            target.labels.resize(kept);
    }
}

qsizetype ChartSeries::count(Series series) const
{
    const Entry &target = entry(series);
    if (target.graph)
        return target.graph->size();
    if (target.curve)
        return target.curve->size();
    if (target.bars)
        return target.bars->size();
    return target.candles->size();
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
    const QCPFinancialDataContainer &candles = *entry(Series::Series13).candles;
    std::vector<double> x, close;
    x.reserve(static_cast<std::size_t>(candles.size()));
    close.reserve(static_cast<std::size_t>(candles.size()));
    for (auto it = candles.constBegin(); it != candles.constEnd(); ++it) {
        x.push_back(it->key);
        close.push_back(it->close);
    }
    const std::vector<double> fitted = FitPolynomialCurve(x, close);
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(fitted.size()));
    for (std::size_t i = 0; i < fitted.size(); ++i)
        points.append(QCPGraphData(x[i], fitted[i]));
    entry(Series::Series16).graph->set(points, true);
}

QCPAbstractPlottable *ChartSeries::plottable(Series series) const
{
    return entry(series).plottable;
}

namespace {

// The indices [first, last) of the points with X in [lower, upper], by bisection.
template <typename Data>
std::pair<qsizetype, qsizetype> keyIndices(const Data &data, double lower, double upper)
{
    const auto begin = data.constBegin();
    const auto first = std::partition_point(begin, data.constEnd(),
                                            [lower](const auto &p) { return p.key < lower; });
    const auto last = std::partition_point(first, data.constEnd(),
                                           [upper](const auto &p) { return p.key <= upper; });
    return {first - begin, last - begin};
}

} // namespace

std::pair<qsizetype, qsizetype> ChartSeries::indexRange(Series series, double lowerX,
                                                        double upperX) const
{
    const Entry &target = entry(series);
    if (target.graph)
        return keyIndices(*target.graph, lowerX, upperX);
    if (target.bars)
        return keyIndices(*target.bars, lowerX, upperX);
    if (target.candles)
        return keyIndices(*target.candles, lowerX, upperX);
    if (target.ascending)
        return keyIndices(*target.curve, lowerX, upperX);
    return {0, count(series)};
}

bool ChartSeries::pointAt(Series series, qsizetype index, double &x, double &y) const
{
    if (index < 0 || index >= count(series))
        return false;
    const Entry &target = entry(series);
    const int at = static_cast<int>(index);
    if (target.graph) {
        x = target.graph->at(at)->key;
        y = target.graph->at(at)->value;
    } else if (target.curve) {
        x = target.curve->at(at)->key;
        y = target.curve->at(at)->value;
    } else if (target.bars) {
        x = target.bars->at(at)->key;
        y = target.bars->at(at)->value;
    } else {
        x = target.candles->at(at)->key;
        y = target.candles->at(at)->close;
    }
    return true;
}

void ChartSeries::setShown(Series series, bool shown)
{
    Entry &target = entry(series);
    target.shown = shown;
    target.plottable->setVisible(shown);
}

std::optional<qsizetype> ChartSeries::indexAtX(Series series, double x) const
{
    const auto [first, last] = indexRange(series, x, x);
    for (qsizetype i = first; i < last; ++i) {
        double key = 0, value = 0;
        if (pointAt(series, i, key, value) && key == x)
            return i;
    }
    return std::nullopt;
}

std::optional<StepValues> ChartSeries::valuesAt(qsizetype step) const
{
    const Entry &candles = entry(Series::Series13);
    if (step < 0 || step >= candles.candles->size())
        return std::nullopt;
    StepValues values;
    values.step = step;
    values.time = label(Series::Series13, step);
    const auto candle = candles.candles->at(static_cast<int>(step));
    values.candle = {candle->open, candle->high, candle->low, candle->close};
    const double x = static_cast<double>(step + 1);
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.source != PlotSource::Value)
            continue;
        StepValues::Point point{spec.series, std::nullopt, QString()};
        if (const std::optional<qsizetype> index = indexAtX(spec.series, x)) {
            double key = 0, value = 0;
            pointAt(spec.series, *index, key, value);
            point.value = value;
            point.label = label(spec.series, *index);
        }
        values.points.push_back(std::move(point));
    }
    return values;
}

} // namespace velmorant
