/*
 * Keeps, for each series, only its count and last point. Series13 holds a single candle, and
 * Series14 also keeps its last point's label. The constructor maps series numbers to rows of
 * SeriesLayout, and row() turns each series into that row for every counter and last-point slot.
 * Labels may be set only on the last point. The candle's label falls back to its time until the
 * replay sets one.
 */
#include "export/StepChart.h"

#include "logrecords/TextInPlace.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorant {

StepChart::StepChart()
{
    // Series that SeriesLayout lacks keep NoRow, so row() hands them to LayoutIndex instead of to
    // a row.
    m_rowOf.fill(NoRow);
    for (const SeriesSpec &spec : SeriesLayout)
        m_rowOf[static_cast<std::size_t>(spec.series)] =
            static_cast<std::uint8_t>(LayoutIndex(spec.series));
}

void StepChart::clearSeries(Series series)
{
    // Only the count is reset: the old last point stays, but lastPoint() returns null while the
    // count is zero. Emptying Series14's mark means an unlabelled point after the clear skips the
    // copy in addPoint.
    m_counts[row(series)] = 0;
    if (series == Series::Series14)
        m_mark.resize(0);
}

void StepChart::addCandle(QTime time, double open, double high, double low, double close)
{
    // The candle replaces the previous one, while the count keeps rising with every candle.
    ++m_counts[row(Series::Series13)];
    m_candle = Candle{open, high, low, close};
    m_candleTime = time;
    m_candleLabelSet = false; // the replay replaces the default label at once
}

void StepChart::setPointLabel(Series series, qsizetype index, const QString &label)
{
    const qsizetype count = pointCount(series);
    // Only index count - 1 is accepted. With count 3 only index 2 passes. With count 0, index -1
    // would pass the first test, hence the second.
    if (index != count - 1 || count == 0)
        throw std::out_of_range("only the last point's label is kept");
    // Other series accept the call but keep no label.
    if (series == Series::Series13) {
        CopyCharactersInPlace(m_candleLabel, label);
        m_candleLabelSet = true;
    } else if (series == Series::Series14) {
        CopyCharactersInPlace(m_mark, label);
    }
}

void StepChart::addPoint(Series series, double x, double y, const QString &label)
{
    if (series == Series::Series13)
        throw std::invalid_argument("Series13 takes candles only");
    const std::size_t at = row(series);
    ++m_counts[at];
    m_last[at] = Point{x, y};
    // The copy is skipped only when both the new label and the held mark are empty. Otherwise the
    // mark becomes the new label, so an unlabelled point clears the previous point's mark.
    if (series == Series::Series14 && (!label.isEmpty() || !m_mark.isEmpty()))
        CopyCharactersInPlace(m_mark, label);
}

QStringView StepChart::candleLabel() const
{
    if (m_candleLabelSet)
        return m_candleLabel;
    // The text is stored in a mutable member so the returned view outlives this call, until the
    // next call rebuilds it.
    m_defaultLabel = m_candleTime.toString(u"HH:mm:ss"_s);
    return m_defaultLabel;
}

} // namespace velmorant
