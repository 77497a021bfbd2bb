#include "replay/RecordingChart.h"

#include "logrecords/TextInPlace.h"
#include "replay/TimeOfDay.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace velmorant {

RecordingChart::RecordingChart(Retention retention) : m_retention(retention)
{
    m_rowOf.fill(NoRow);
    for (const SeriesSpec &spec : SeriesLayout)
        m_rowOf[static_cast<std::size_t>(spec.series)] =
            static_cast<std::uint8_t>(LayoutIndex(spec.series));
}

template <typename Item> Item *RecordingChart::find(Track<Item> &track, qsizetype index)
{
    // The kept items are the last ones added.
    const qsizetype firstKept = track.count - static_cast<qsizetype>(track.kept.size());
    if (index < firstKept || index >= track.count)
        return nullptr;
    return &track.kept[static_cast<std::size_t>(index - firstKept)];
}

void RecordingChart::clearSeries(Series series)
{
    if (series == Series::Series13) {
        m_candles = {};
        m_candleLabelPending = false;
        return;
    }
    m_points[slot(series)] = {};
}

void RecordingChart::addCandle(QTime time, double open, double high, double low, double close)
{
    const double x = static_cast<double>(m_candles.count);
    const auto fill = [&](Candle &candle) {
        candle.x = x;
        candle.time = time;
        candle.open = open;
        candle.high = high;
        candle.low = low;
        candle.close = close;
    };
    ++m_candles.count;
    if (m_retention == Retention::LastPointOnly) {
        // The one kept candle is overwritten in place, its label's buffer kept; the
        // default label is written when it is read, since the replay replaces it at once.
        if (m_candles.kept.empty())
            m_candles.kept.emplace_back();
        fill(m_candles.kept.front());
        m_candleLabelPending = true;
        return;
    }
    Candle candle;
    fill(candle);
    candle.label = CandleLabel(time);
    m_candles.kept.push_back(std::move(candle));
}

qsizetype RecordingChart::pointCount(Series series) const
{
    return series == Series::Series13 ? m_candles.count : m_points[slot(series)].count;
}

void RecordingChart::setPointLabel(Series series, qsizetype index, const QString &label)
{
    if (series == Series::Series13) {
        Candle *candle = find(m_candles, index);
        if (!candle)
            throw std::out_of_range("no such candle");
        if (m_retention == Retention::LastPointOnly)
            CopyCharactersInPlace(candle->label, label);
        else
            candle->label = label;
        m_candleLabelPending = false; // only the last candle is kept while one is pending
        return;
    }
    Point *point = find(m_points[slot(series)], index);
    if (!point)
        throw std::out_of_range("no such point");
    if (m_retention == Retention::LastPointOnly)
        CopyCharactersInPlace(point->label, label);
    else
        point->label = label;
}

void RecordingChart::addPoint(Series series, double x, double y, const QString &label)
{
    if (series == Series::Series13)
        throw std::invalid_argument("Series13 takes candles only");
    Track<Point> &track = m_points[slot(series)];
    ++track.count;
    if (m_retention == Retention::LastPointOnly && !track.kept.empty()) {
        Point &point = track.kept.front(); // the one kept point, overwritten in place
        point.x = x;
        point.y = y;
        if (!label.isEmpty() || !point.label.isEmpty()) // most points have no label
            CopyCharactersInPlace(point.label, label);
        return;
    }
    track.kept.push_back(Point{x, y, label});
}

void RecordingChart::writePendingLabel() const
{
    if (!m_candleLabelPending)
        return;
    m_candleLabelPending = false;
    Candle &candle = m_candles.kept.back();
    candle.label = CandleLabel(candle.time);
}

const std::vector<RecordingChart::Candle> &RecordingChart::candles() const
{
    writePendingLabel();
    return m_candles.kept;
}

const RecordingChart::Candle *RecordingChart::lastCandle() const
{
    writePendingLabel();
    return m_candles.kept.empty() ? nullptr : &m_candles.kept.back();
}

} // namespace velmorant
