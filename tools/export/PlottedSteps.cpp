/*
 * Copies each new step out of a StepChart into flat Step records that share one UTF-16 text store.
 * add reads the last candle first. Then, for each series fixed at compile time, it takes the last
 * point if that point sits at this step's X. Finally it stores the texts as offsets into the
 * store, reusing the previous stock and title while they are unchanged.
 */
#include "export/PlottedSteps.h"

#include <cstring>
#include <utility>

namespace velmorant {

namespace {

// The K-th series of PlottedValueSeries, copied when its last point stands at the step.
// Each series is known when this is compiled, so its place in the chart costs nothing to
// look up.
template <std::size_t K>
void copyPoint(const StepChart &chart, double stepX, PlottedSteps::Step &step, QStringView &mark)
{
    constexpr Series series = PlottedValueSeries[K]->series;
    const StepChart::Point *point = chart.lastPoint(series);
    // A series whose last point is at an earlier X added nothing at this step, so its bit stays
    // clear.
    if (!point || point->x != stepX)
        return;
    step.added |= std::uint32_t(1) << K;
    step.values[K] = static_cast<float>(point->y);
    if constexpr (series == Series::Series14)
        mark = chart.markLabel();
}

template <std::size_t... K>
void copyPoints(const StepChart &chart, double stepX, PlottedSteps::Step &step, QStringView &mark,
                std::index_sequence<K...>)
{
    (copyPoint<K>(chart, stepX, step, mark), ...);
}

} // namespace

PlottedSteps::Text PlottedSteps::keep(QStringView text)
{
    // Offsets are stored rather than pointers, because appending to m_texts may reallocate it.
    const Text kept{static_cast<std::uint32_t>(m_texts.size()),
                    static_cast<std::uint32_t>(text.size())};
    m_texts.append(text.utf16(), static_cast<std::size_t>(text.size()));
    return kept;
}

PlottedSteps::Text PlottedSteps::keepAgain(QStringView value, Text &last)
{
    const auto size = static_cast<std::size_t>(value.size());
    // When the sizes match and are zero, memcmp is skipped. The same stock twice appends nothing
    // and returns the earlier Text.
    if (last.size != size || (size != 0 && std::memcmp(m_texts.data() + last.begin, value.utf16(),
                                                       size * sizeof(char16_t)) != 0))
        last = keep(value);
    return last;
}

void PlottedSteps::add(qsizetype stockOrder, QStringView stock, const StepChart &chart)
{
    const StepChart::Candle *candle = chart.lastCandle();
    if (!candle)
        return;
    const qsizetype steps = chart.pointCount(Series::Series13);
    // With three Series13 points, stepX is 3.0 and step.step is 2.
    const double stepX = static_cast<double>(steps);

    Step &step = m_steps.emplace_back();
    step.stockOrder = stockOrder;
    step.step = steps - 1;
    step.open = candle->open;
    step.high = candle->high;
    step.low = candle->low;
    step.close = candle->close;
    QStringView mark;
    // This must run before the mark is kept below, because the Series14 point is what sets it.
    copyPoints(chart, stepX, step, mark, std::make_index_sequence<PlottedValueSeries.size()>());
    step.stock = keepAgain(stock, m_lastStock);
    step.candleLabel = keep(chart.candleLabel());
    step.mark = keep(mark);
    step.title = keepAgain(chart.title(), m_lastTitle);
}

} // namespace velmorant
