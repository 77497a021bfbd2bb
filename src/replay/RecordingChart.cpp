#include "replay/RecordingChart.h"

#include <cstdint>
#include <stdexcept>

namespace velmorant {

namespace {

// A candle's default label, "HH:mm:ss", written out without a format string to parse.
QString defaultLabel(QTime time)
{
    if (!time.isValid())
        return time.toString(QStringLiteral("HH:mm:ss"));
    const int parts[3] = {time.hour(), time.minute(), time.second()};
    QString label(8, Qt::Uninitialized);
    QChar *out = label.data();
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            *out++ = u':';
        *out++ = QChar(u'0' + parts[i] / 10);
        *out++ = QChar(u'0' + parts[i] % 10);
    }
    return label;
}

} // namespace

template <typename Item> void RecordingChart::append(Track<Item> &track, Item &&item)
{
    if (m_retention == Retention::LastPointOnly && track.kept.size() == 1)
        track.kept.front() = std::move(item); // the one kept item, overwritten in place
    else
        track.kept.push_back(std::move(item));
    ++track.count;
}

std::size_t RecordingChart::slot(Series series)
{
    // Rows of the series table by series number, looked up once.
    static const std::array<std::uint8_t, 33> rows = [] {
        std::array<std::uint8_t, 33> byNumber{};
        byNumber.fill(0xFF);
        for (const SeriesSpec &spec : SeriesLayout)
            byNumber[static_cast<std::size_t>(spec.series)] =
                static_cast<std::uint8_t>(LayoutIndex(spec.series));
        return byNumber;
    }();
    const auto number = static_cast<std::size_t>(series);
    if (number < rows.size() && rows[number] != 0xFF)
        return rows[number];
    return LayoutIndex(series); // throws: no such series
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
    Candle candle;
    candle.x = static_cast<double>(m_candles.count);
    candle.time = time;
    candle.open = open;
    candle.high = high;
    candle.low = low;
    candle.close = close;
    // Keeping the last candle only, its default label is written when it is read: the
    // replay replaces it straight away.
    m_candleLabelPending = m_retention == Retention::LastPointOnly;
    if (!m_candleLabelPending)
        candle.label = defaultLabel(time);
    append(m_candles, std::move(candle));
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
        candle->label = label;
        m_candleLabelPending = false; // only the last candle is kept while one is pending
        return;
    }
    Point *point = find(m_points[slot(series)], index);
    if (!point)
        throw std::out_of_range("no such point");
    point->label = label;
}

void RecordingChart::addPoint(Series series, double x, double y, const QString &label)
{
    if (series == Series::Series13)
        throw std::invalid_argument("Series13 takes candles only");
    append(m_points[slot(series)], Point{x, y, label});
}

const std::vector<RecordingChart::Point> &RecordingChart::points(Series series) const
{
    return m_points[slot(series)].kept;
}

void RecordingChart::writePendingLabel() const
{
    if (!m_candleLabelPending)
        return;
    m_candleLabelPending = false;
    Candle &candle = m_candles.kept.back();
    candle.label = defaultLabel(candle.time);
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

const RecordingChart::Point *RecordingChart::lastPoint(Series series) const
{
    const std::vector<Point> &kept = m_points[slot(series)].kept;
    return kept.empty() ? nullptr : &kept.back();
}

} // namespace velmorant
