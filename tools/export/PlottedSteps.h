#pragma once

#include "replay/SeriesLayout.h"
#include "replay/StepChart.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmorant {

// Plotted steps copied out of the chart, each as the chart received it, so that their
// CSV rows can be made later (on another thread) while the replay goes on.
class PlottedSteps
{
public:
    // Copies the chart's latest step: its last candle and, for every other series, the
    // point that the same step added (at X = candle count), if any (Series9 without a
    // resistance has none). Adds nothing while the chart has no candle.
    void add(qsizetype stockOrder, QStringView stock, const StepChart &chart);

    std::size_t size() const { return m_steps.size(); }
    bool empty() const { return m_steps.empty(); }
    void clear()
    {
        m_steps.clear();
        m_texts.clear();
        m_lastStock = m_lastTitle = Text{};
    }

    // A text kept with the steps.
    struct Text
    {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };

    struct Step
    {
        // Only the values of the series that got a point are written, and read.
        Step() {} // NOLINT(modernize-use-equals-default): = default would zero `values`

        qsizetype stockOrder = 0;
        qsizetype step = 0; // the candle's index
        double open = 0;
        double high = 0;
        double low = 0;
        double close = 0;
        // Bit k: PlottedValueSeries[k] got a point at this step, whose Y is values[k]:
        // a level, a float widened for the chart, kept as the float it is (the CSV
        // writes the float's text).
        std::uint32_t added = 0;
        std::array<float, PlottedValueSeries.size()> values;
        Text stock;
        Text candleLabel;
        Text mark; // the Series14 point's label, empty without one
        Text title;
    };
    static_assert(PlottedValueSeries.size() <= 32, "one bit a series");

    const std::vector<Step> &steps() const { return m_steps; }
    QStringView text(Text text) const
    {
        return QStringView(m_texts.data() + text.begin, static_cast<qsizetype>(text.size));
    }

private:
    Text keep(QStringView text);
    // The same for a text that seldom changes from step to step: kept once while it
    // stays the same.
    Text keepAgain(QStringView value, Text &last);

    std::vector<Step> m_steps;
    std::u16string m_texts;
    Text m_lastStock;
    Text m_lastTitle;
};

} // namespace velmorant
