#include "replay/StepChart.h"

#include "logrecords/TextInPlace.h"

#include <stdexcept>

namespace velmorant {

void StepChart::clearSeries(Series series)
{
    m_counts[LayoutIndex(series)] = 0;
    if (series == Series::Series14)
        m_mark.resize(0);
}

void StepChart::addCandle(double open, double high, double low, double close, const QString &label)
{
    ++m_counts[LayoutIndex(Series::Series13)];
    m_candle = Candle{open, high, low, close};
    CopyCharactersInPlace(m_candleLabel, label);
}

void StepChart::setPointLabel(Series series, qsizetype index, const QString &label)
{
    const qsizetype count = pointCount(series);
    if (index != count - 1 || count == 0)
        throw std::out_of_range("only the last point's label is kept");
    if (series == Series::Series13)
        CopyCharactersInPlace(m_candleLabel, label);
    else if (series == Series::Series14)
        CopyCharactersInPlace(m_mark, label);
}

void StepChart::addPoint(Series series, double x, double y, const QString &label)
{
    if (series == Series::Series13)
        throw std::invalid_argument("Series13 takes candles only");
    const std::size_t row = LayoutIndex(series);
    ++m_counts[row];
    m_last[row] = Point{x, y};
    if (series == Series::Series14 && (!label.isEmpty() || !m_mark.isEmpty()))
        CopyCharactersInPlace(m_mark, label);
}

} // namespace velmorant
