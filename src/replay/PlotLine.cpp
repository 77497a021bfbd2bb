#include "replay/PlotLine.h"

#include "replay/TimeOfDay.h"

#include <algorithm>

namespace velmorant {

void PlotLine(const LineValues &values, Chart &chart, const NumberFormat &format)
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
    // Made in one buffer kept for the next line: a chart that copies the label rather
    // than keeping it leaves the buffer free to reuse.
    thread_local QString label;
    label.resize(values.hh.size() + values.mm.size() + values.ss.size() + 2);
    QChar *out = label.data();
    out = std::copy(values.hh.cbegin(), values.hh.cend(), out);
    *out++ = u':';
    out = std::copy(values.mm.cbegin(), values.mm.cend(), out);
    *out++ = u':';
    std::copy(values.ss.cbegin(), values.ss.cend(), out);
    chart.addCandle(open, high, low, close, label);

    // Every other point of the step stands one to the right of its candle.
    const double x = static_cast<double>(chart.pointCount(Series::Series13));
    for (const SeriesSpec *spec : PlottedValueSeries) {
        const float value = values.*spec->value;
        switch (spec->series) {
        case Series::Series9: // a resistance only where the line has one
            if (value > 0)
                chart.addPoint(spec->series, x, value);
            break;
        case Series::Series14: // the symbol label stands at the ja1 point
            chart.addPoint(spec->series, x, value, values.simboljang);
            break;
        default:
            chart.addPoint(spec->series, x, value);
            break;
        }
    }
}

} // namespace velmorant
