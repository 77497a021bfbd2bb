#include "replay/PlotLine.h"

#include "replay/StepChart.h"
#include "replay/TimeOfDay.h"

#include <algorithm>
#include <utility>

namespace velmorant {

namespace {

bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Whether `text` is "hh:mm:ss" of the line's time texts.
bool holdsTimeTexts(QStringView text, const LineValues &values)
{
    const qsizetype h = values.hh.size();
    const qsizetype m = values.mm.size();
    return text.size() == h + m + values.ss.size() + 2 && text[h] == u':' &&
           text[h + 1 + m] == u':' && sameText(text.first(h), values.hh) &&
           sameText(text.sliced(h + 1, m), values.mm) &&
           sameText(text.sliced(h + m + 2), values.ss);
}

// The candle's label, "hh:mm:ss" of the time texts. The line's reading leaves that text in
// `logtime`; otherwise it is made in one buffer kept for the next line: a chart that copies
// the label rather than keeping it leaves the buffer free to reuse.
const QString &CandleLabel(const LineValues &values)
{
    if (holdsTimeTexts(values.logtime, values))
        return values.logtime;
    thread_local QString label;
    label.resize(values.hh.size() + values.mm.size() + values.ss.size() + 2);
    QChar *out = label.data();
    out = std::copy(values.hh.cbegin(), values.hh.cend(), out);
    *out++ = u':';
    out = std::copy(values.mm.cbegin(), values.mm.cend(), out);
    *out++ = u':';
    std::copy(values.ss.cbegin(), values.ss.cend(), out);
    return label;
}

// The point of the K-th series of PlottedValueSeries. Each series is known when this is
// compiled, so its field and its special case cost nothing to look up.
template <std::size_t K, typename ChartType>
void addValuePoint(const LineValues &values, ChartType &chart, double x)
{
    constexpr const SeriesSpec &spec = *PlottedValueSeries[K];
    const float value = values.*spec.value;
    if constexpr (spec.series == Series::Series9) { // a resistance only where the line has one
        if (value > 0)
            chart.addPoint(spec.series, x, value);
    } else if constexpr (spec.series == Series::Series14) { // the symbol label at the ja1 point
        chart.addPoint(spec.series, x, value, values.simboljang);
    } else {
        chart.addPoint(spec.series, x, value);
    }
}

template <typename ChartType, std::size_t... K>
void addValuePoints(const LineValues &values, ChartType &chart, double x, std::index_sequence<K...>)
{
    (addValuePoint<K>(values, chart, x), ...);
}

template <typename ChartType>
void plotOnto(const LineValues &values, ChartType &chart, const NumberFormat &format)
{
    if (!AddsAStep(values))
        return;

    // Fails on «::» (no "시간:" seen yet in the replay) before anything is added. The time
    // serves for nothing else: the candle's label is the time texts as they stand.
    ParseTimeOfDay(values.logtime, format.timeSeparator);

    // A low of 0 means no usable candle on the line: a flat candle at the current price.
    // The current price has at most eight digits, so it is exact as a double.
    double open = static_cast<double>(values.real_now);
    double high = open;
    double low = open;
    double close = open;
    if (values.m1 != 0) {
        open = values.m2;
        high = values.s2;
        low = values.m1;
        close = values.s1;
    }
    chart.addCandle(open, high, low, close, CandleLabel(values));

    // Every other point of the step stands one to the right of its candle.
    const double x = static_cast<double>(chart.pointCount(Series::Series13));
    addValuePoints(values, chart, x, std::make_index_sequence<PlottedValueSeries.size()>());
}

} // namespace

void PlotLine(const LineValues &values, Chart &chart, const NumberFormat &format)
{
    plotOnto(values, chart, format);
}

void PlotLine(const LineValues &values, StepChart &chart, const NumberFormat &format)
{
    plotOnto(values, chart, format);
}

} // namespace velmorant
