#include "export/PlottedSteps.h"

namespace velmorant {

PlottedSteps::Text PlottedSteps::keep(QStringView text)
{
    const Text kept{static_cast<std::uint32_t>(m_texts.size()),
                    static_cast<std::uint32_t>(text.size())};
    m_texts.append(text.utf16(), static_cast<std::size_t>(text.size()));
    return kept;
}

PlottedSteps::Text PlottedSteps::keepAgain(QStringView value, Text &last)
{
    if (last.size != static_cast<std::uint32_t>(value.size()) || text(last) != value)
        last = keep(value);
    return last;
}

void PlottedSteps::add(qsizetype stockOrder, QStringView stock, const StepChart &chart)
{
    const StepChart::Candle *candle = chart.lastCandle();
    if (!candle)
        return;
    const qsizetype steps = chart.pointCount(Series::Series13);
    const double stepX = static_cast<double>(steps);

    Step &step = m_steps.emplace_back();
    step.stockOrder = stockOrder;
    step.step = steps - 1;
    step.open = candle->open;
    step.high = candle->high;
    step.low = candle->low;
    step.close = candle->close;
    QStringView mark;
    for (std::size_t k = 0; k < PlottedValueSeries.size(); ++k) {
        const Series series = PlottedValueSeries[k]->series;
        const StepChart::Point *point = chart.lastPoint(series);
        if (!point || point->x != stepX)
            continue;
        step.added |= std::uint32_t(1) << k;
        step.values[k] = static_cast<float>(point->y);
        if (series == Series::Series14)
            mark = chart.markLabel();
    }
    step.stock = keepAgain(stock, m_lastStock);
    step.candleLabel = keep(chart.candleLabel());
    step.mark = keep(mark);
    step.title = keepAgain(chart.title(), m_lastTitle);
}

} // namespace velmorant
