/*
 * Keeps every candle and point the replay adds, in plain vectors. Candles have their own list, and
 * each one's X is its count. Points are kept per series, in the slot LayoutIndex gives. Tests can
 * read back exactly what was drawn, and truncateToSteps can cut it back to a given number of
 * steps.
 */
#include "replay/RecordingChart.h"

#include <algorithm>
#include <stdexcept>

namespace velmorant {

void RecordingChart::clearSeries(Series series)
{
    if (series == Series::Series13)
        m_candles.clear();
    else
        m_points[LayoutIndex(series)].clear();
}

void RecordingChart::addCandle(double open, double high, double low, double close,
                               const QString &label)
{
    // The first candle gets X 0 and the fifth gets X 4, so a step's candle sits one left of the
    // points PlotLine adds at the candle count.
    const double x = static_cast<double>(m_candles.size());
    m_candles.push_back(Candle{x, open, high, low, close, label});
}

qsizetype RecordingChart::pointCount(Series series) const
{
    const std::size_t count =
        series == Series::Series13 ? m_candles.size() : m_points[LayoutIndex(series)].size();
    return static_cast<qsizetype>(count);
}

void RecordingChart::setPointLabel(Series series, qsizetype index, const QString &label)
{
    if (index < 0 || index >= pointCount(series))
        throw std::out_of_range("no such point");
    const auto at = static_cast<std::size_t>(index);
    if (series == Series::Series13)
        m_candles[at].label = label;
    else
        m_points[LayoutIndex(series)][at].label = label;
}

void RecordingChart::addPoint(Series series, double x, double y, const QString &label)
{
    if (series == Series::Series13)
        throw std::invalid_argument("Series13 takes candles only");
    m_points[LayoutIndex(series)].push_back(Point{x, y, label});
}

void RecordingChart::truncateToSteps(qsizetype steps)
{
    // A negative step count clamps to zero and clears every candle.
    const auto candles = static_cast<std::size_t>(std::max<qsizetype>(steps, 0));
    if (candles < m_candles.size())
        m_candles.resize(candles);
    for (std::vector<Point> &points : m_points) {
        // Points go from the back while their X exceeds `steps`, so the point at X = steps stays.
        // The loop stops at the first point in range, so points added out of X order could remain.
        while (!points.empty() && points.back().x > static_cast<double>(steps))
            points.pop_back();
    }
}

} // namespace velmorant
