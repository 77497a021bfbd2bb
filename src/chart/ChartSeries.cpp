/*
 * Keeps one entry per row of the series table, with its plottable, a pointer to that plottable's
 * data container, its labels and a cache of extremes, and writes points straight into those
 * containers. Candles stand at X equal to their index and feed a running fit; updateCurve solves
 * it only after the candles changed, and the computed series takes its count, points and extremes
 * from that solved curve, not from its plottable. The extremes cache grows as points are appended,
 * is cut back when points are removed and is rebuilt when an insertion shifts positions.
 */
#include "chart/ChartSeries.h"

#include "chart/ChartPlottables.h"
#include "chart/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>
#include <stdexcept>

namespace velmorant {

ChartSeries::ChartSeries(const BandAxes &axes)
{
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row) {
        Entry &entry = m_entries[row];
        entry.spec = &SeriesLayout[row];
        entry.plottable = CreatePlottable(SeriesLayout[row], axes, *this);
        // The container is cached by the plottable's kind, so exactly one of the four pointers is
        // set for a graph, curve, financial or bars plottable, and later reads and writes go
        // through it.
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
    // Candle k stands at X = k. Labels are padded with empty strings up to the new index: with 2
    // labels and index 5 the vector grows to 5, then takes the label as the sixth; the new index
    // is the largest, so `labelled` stays sorted.
    target.candles->add(QCPFinancialData(static_cast<double>(index), open, high, low, close));
    if (!label.isEmpty()) {
        target.labels.resize(static_cast<std::size_t>(index));
        target.labels.push_back(label);
        target.labelled.push_back(index);
    }
    // The fit and the flag let updateCurve refit only after the candles changed.
    m_fit.append(close);
    m_candlesChanged = true;
}

void ChartSeries::addPoint(Series series, double x, double y, const QString &label)
{
    Entry &target = entry(series);
    qsizetype index = 0;
    if (target.graph) {
        // The computed series' graph holds no points; its values come from the fit.
        if (target.spec->source == PlotSource::Derived)
            throw std::invalid_argument("Series16 is computed from the candles");
        index = target.graph->size();
        // Graph data is kept ordered by X, so a point below the last one is inserted among the
        // others and shifts the positions after it; the cached extremes, indexed by position, must
        // then be rebuilt.
        if (index > 0 && x < (target.graph->constEnd() - 1)->key) {
            // Goes in before the last point: the points after it move up one place.
            target.ascending = false;
            target.extremesStale = true;
        }
        target.graph->add(QCPGraphData(x, y));
    } else if (target.curve) {
        index = target.curve->size();
        // Curve data stays in the order added, its sort key being the index passed here, so an X
        // below the last only rules out bisection by X; positions and extremes are unaffected.
        if (index > 0 && x < (target.curve->constEnd() - 1)->key)
            target.ascending = false;
        target.curve->add(QCPCurveData(static_cast<double>(index), x, y));
    } else if (target.bars) {
        index = target.bars->size();
        // Bar data is ordered by X like a graph's, so the same shift of positions applies.
        if (index > 0 && x < (target.bars->constEnd() - 1)->key) {
            target.ascending = false;
            target.extremesStale = true;
        }
        target.bars->add(QCPBarsData(x, y));
    } else {
        throw std::invalid_argument("Series13 takes candles only");
    }
    if (!label.isEmpty()) {
        target.labels.resize(static_cast<std::size_t>(index));
        target.labels.push_back(label);
        target.labelled.push_back(index);
    }
}

void ChartSeries::clear(Series series)
{
    Entry &target = entry(series);
    if (target.spec->source == PlotSource::Derived)
        m_curve = {}; // until the candles change and it is fitted again
    if (target.graph)
        target.graph->clear();
    else if (target.curve)
        target.curve->clear();
    else if (target.bars)
        target.bars->clear();
    else if (target.candles) {
        target.candles->clear();
        // Emptying the fit and marking the candles changed makes the next updateCurve fit the
        // computed curve to no candles.
        m_fit.clear();
        m_candlesChanged = true;
    }
    target.labels.clear();
    target.labels.shrink_to_fit();
    target.labelled.clear();
    // With no points left, bisection and incremental extremes can resume; pointsRemoved then cuts
    // the caches back to the new count.
    target.ascending = true;
    target.extremesStale = false;
    pointsRemoved(target);
}

void ChartSeries::pointsRemoved(Entry &target)
{
    target.extremes.shrink(count(target.spec->series));
    // The lower band pairs Series20 and Series14 point by point, so its cache can hold no more
    // leaves than the shorter of the two.
    m_lowerBand.shrink(qMin(count(Series::Series14), count(Series::Series20)));
}

void ChartSeries::truncateToSteps(qsizetype steps)
{
    const double lastX = static_cast<double>(steps);
    for (Entry &target : m_entries) {
        if (target.candles) {
            // removeAfter drops every point whose sort key exceeds the argument: with steps = 3,
            // candles above X = 2.5 go, leaving X = 0, 1, 2.
            const int before = target.candles->size();
            target.candles->removeAfter(lastX - 0.5); // candle k stands at X = k
            m_candlesChanged |= target.candles->size() != before;
        } else if (target.graph) {
            // Graph and bar points up to X = steps stay, which keeps the points at X = step + 1
            // that valuesAt reads for the last kept candle.
            if (target.spec->source != PlotSource::Derived) // that one follows the candles
                target.graph->removeAfter(lastX);
        } else if (target.bars) {
            target.bars->removeAfter(lastX);
        } else if (target.curve) {
            // Ordered by the order added: the points past the step are the last ones.
            int kept = target.curve->size();
            // Only the trailing run past the step is cut: with X values 1, 5, 2, 6, 7 and steps =
            // 4, `kept` stops at 3 and removeAfter(2.5) on the index keys leaves 1, 5, 2.
            while (kept > 0 && target.curve->at(kept - 1)->key > lastX)
                --kept;
            target.curve->removeAfter(kept - 0.5);
            // Cutting the tail may have removed every out-of-order X, so the order is checked
            // again to allow bisection.
            if (!target.ascending)
                target.ascending = std::is_sorted(
                    target.curve->constBegin(), target.curve->constEnd(),
                    [](const QCPCurveData &a, const QCPCurveData &b) { return a.key < b.key; });
        }
        const qsizetype kept = count(target.spec->series);
        if (static_cast<std::size_t>(kept) < target.labels.size())
            target.labels.resize(static_cast<std::size_t>(kept));
        // `labelled` is sorted, so the indices now past the end sit at its back.
        while (!target.labelled.empty() && target.labelled.back() >= kept)
            target.labelled.pop_back();
        pointsRemoved(target);
    }
    // The fit is cut back to the candles kept; the flag set above makes the next updateCurve
    // refit.
    m_fit.truncate(count(Series::Series13));
}

qsizetype ChartSeries::count(Series series) const
{
    const Entry &target = entry(series);
    if (target.spec->source == PlotSource::Derived)
        return m_curve.count;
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
    // Points after the last labelled one have no slot in `labels`, so any index past its end reads
    // as unlabelled.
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
    // Clearing the label of a point past the vector's end changes nothing; a non-empty label grows
    // the vector, padding with empty labels.
    if (at >= target.labels.size()) {
        if (label.isEmpty())
            return;
        target.labels.resize(at + 1);
    }
    target.labels[at] = label;
    noteLabel(target, index, !label.isEmpty());
}

void ChartSeries::noteLabel(Entry &target, qsizetype index, bool labelled)
{
    // Binary search keeps `labelled` sorted and free of duplicates: an index is inserted only when
    // absent and erased only when present.
    const auto place = std::lower_bound(target.labelled.begin(), target.labelled.end(), index);
    const bool listed = place != target.labelled.end() && *place == index;
    if (labelled && !listed)
        target.labelled.insert(place, index);
    else if (!labelled && listed)
        target.labelled.erase(place);
}

qsizetype ChartSeries::nextLabelled(Series series, qsizetype index) const
{
    const Entry &target = entry(series);
    // The first listed index not below `index`: with labelled points 2 and 7, index 3 gives 7 and
    // index 8 gives -1.
    const auto place = std::lower_bound(target.labelled.begin(), target.labelled.end(), index);
    return place == target.labelled.end() ? -1 : *place;
}

void ChartSeries::updateCurve()
{
    if (!m_candlesChanged)
        return;
    m_candlesChanged = false;
    m_curve = m_fit.solve();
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
    // Two bisections, both needing the data ordered by X: the first point with X not below
    // `lower`, then from there the first with X above `upper`.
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
    if (target.spec->source == PlotSource::Derived) {
        // At X = 0, 1, ... like the candles (its plottable holds no points of its own).
        const auto first = static_cast<qsizetype>(
            std::clamp(std::ceil(lowerX), 0.0, static_cast<double>(m_curve.count)));
        const auto last =
            static_cast<qsizetype>(std::clamp(std::floor(upperX) + 1, static_cast<double>(first),
                                              static_cast<double>(m_curve.count)));
        return {first, last};
    }
    // Graph, bar and candle data are always stored ordered by X, so they bisect whatever
    // `ascending` says; only a curve out of order falls back to every point.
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
    if (target.spec->source == PlotSource::Derived) {
        x = static_cast<double>(index);
        // The computed series stores no points: X is the index and Y the fitted curve evaluated
        // there.
        y = m_curve.at(x);
    } else if (target.graph) {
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
        // X is compared exactly; for a curve out of order the range is every point, so the whole
        // series is scanned and the first match in index order wins.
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
        // Every value series gets an entry, in table order, left without a value and with an empty
        // label when it has no point at that X.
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

namespace {

// The extremes of an entry's points, read from its plottable's data.
template <class Call>
auto withLeaves(const QCPDataContainer<QCPGraphData> *graph,
                const QCPDataContainer<QCPCurveData> *curve,
                const QCPDataContainer<QCPFinancialData> *candles,
                const QCPDataContainer<QCPBarsData> *bars, Call call)
{
    using Leaf = RangeExtremes::Leaf;
    // Lines, curves and bars give a leaf whose low and high are both the point's value; an entry
    // with none of those is taken as the candles, whose leaf spans low to high.
    if (graph) {
        return call([graph](qsizetype i) {
            const double value = graph->at(static_cast<int>(i))->value;
            return Leaf{value, value};
        });
    }
    if (curve) {
        return call([curve](qsizetype i) {
            const double value = curve->at(static_cast<int>(i))->value;
            return Leaf{value, value};
        });
    }
    if (bars) {
        return call([bars](qsizetype i) {
            const double value = bars->at(static_cast<int>(i))->value;
            return Leaf{value, value};
        });
    }
    return call([candles](qsizetype i) {
        const auto candle = candles->at(static_cast<int>(i));
        return Leaf{candle->low, candle->high};
    });
}

} // namespace

const RangeExtremes &ChartSeries::currentExtremes(const Entry &target) const
{
    const qsizetype size = count(target.spec->series);
    withLeaves(target.graph, target.curve, target.candles, target.bars, [&](auto leaf) {
        // A stale cache is rebuilt over every point, one holding more leaves than points is cut
        // back, and otherwise the points appended since are added; the cache is mutable so const
        // readers can refresh it.
        if (target.extremesStale)
            target.extremes.rebuild(size, leaf);
        else if (target.extremes.size() > size)
            target.extremes.shrink(size);
        else
            target.extremes.grow(size, leaf);
        return 0;
    });
    target.extremesStale = false;
    return target.extremes;
}

RangeExtremes::Span ChartSeries::extremes(Series series, qsizetype first, qsizetype last) const
{
    const Entry &target = entry(series);
    if (target.spec->source == PlotSource::Derived) {
        RangeExtremes::Span span;
        // The fitted curve reports only its low and high over the range, so both positions are
        // given as `first`; an empty range or one past the curve gives an empty span.
        if (first < last && last <= m_curve.count) {
            const auto [low, high] = m_curve.extremesOver(first, last);
            span.low = low;
            span.high = high;
            span.lowAt = first;
            span.highAt = first;
        }
        return span;
    }
    const RangeExtremes &extremes = currentExtremes(target);
    // The range is clamped to the cached points; an empty result is the default span, with neither
    // low nor high.
    first = qMax<qsizetype>(0, first);
    last = qMin(last, extremes.size());
    if (first >= last)
        return {};
    return withLeaves(target.graph, target.curve, target.candles, target.bars,
                      [&](auto leaf) { return extremes.over(first, last, leaf); });
}

RangeExtremes::Span ChartSeries::lowerBandExtremes(qsizetype first, qsizetype last) const
{
    const QCPCurveDataContainer &lower = *entry(Series::Series20).curve;
    const QCPCurveDataContainer &upper = *entry(Series::Series14).curve;
    // Points are paired by their index in the order added, whatever their X; a pair where Series20
    // is not below Series14 contributes nothing.
    const auto leaf = [&](qsizetype i) {
        const double below = lower.at(static_cast<int>(i))->value;
        const double above = upper.at(static_cast<int>(i))->value;
        return below < above ? RangeExtremes::Leaf{below, above} : RangeExtremes::Nothing;
    };
    const qsizetype size = qMin(lower.size(), upper.size());
    // Curve points never move once added, so cached leaves stay valid and only new pairs are
    // added, or excess ones dropped after removals.
    if (m_lowerBand.size() > size)
        m_lowerBand.shrink(size);
    else
        m_lowerBand.grow(size, leaf);
    first = qMax<qsizetype>(0, first);
    last = qMin(last, size);
    if (first >= last)
        return {};
    return m_lowerBand.over(first, last, leaf);
}

QCPRange ChartSeries::keyRange(Series series, bool &found) const
{
    const Entry &target = entry(series);
    if (target.spec->source == PlotSource::Derived) {
        found = m_curve.count > 0;
        return found ? QCPRange(0, static_cast<double>(m_curve.count - 1)) : QCPRange();
    }
    if (target.curve && target.ascending) {
        // Ordered by the order added, so the ends are the first and the last point.
        found = !target.curve->isEmpty();
        return found
                   ? QCPRange(target.curve->constBegin()->key, (target.curve->constEnd() - 1)->key)
                   : QCPRange();
    }
    if (target.bars) {
        // A bar spans half its width either side of its X. The plottable's own answer finds
        // that span through the key axis' pixels as the last drawing left them (none before
        // the first), so a range fitted to it would depend on what was drawn before.
        const auto *bars = static_cast<const QCPBars *>(target.plottable);
        // The half width added below holds only while widths are in plot coordinates and the bars
        // are ungrouped, which the assertion checks in debug builds.
        Q_ASSERT(bars->widthType() == QCPBars::wtPlotCoords && !bars->barsGroup());
        const QCPRange keys = target.bars->keyRange(found);
        const double half = bars->width() / 2;
        return found ? QCPRange(keys.lower - half, keys.upper + half) : QCPRange();
    }
    return target.plottable->getKeyRange(found);
}

QCPRange ChartSeries::valueRange(Series series, const QCPRange &keys, bool &found) const
{
    const Entry &target = entry(series);
    // A default QCPRange, 0 to 0, asks for every point, so a request for X from 0 to 0 is read the
    // same way.
    const bool everyPoint = keys == QCPRange();
    // With X out of order the indices cannot be bisected, so the plottable's own value range over
    // the keys is used; addPoint never marks the computed series out of order.
    if (!target.ascending && target.spec->source != PlotSource::Derived)
        return target.plottable->getValueRange(found, QCP::sdBoth, keys);
    const auto [first, last] = everyPoint ? std::pair<qsizetype, qsizetype>(0, count(series))
                                          : indexRange(series, keys.lower, keys.upper);
    const RangeExtremes::Span span = extremes(series, first, last);
    found = span.hasLow() && span.hasHigh();
    return found ? QCPRange(span.low, span.high) : QCPRange();
}

} // namespace velmorant
