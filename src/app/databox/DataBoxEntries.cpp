/*
 * Turns one step's chart values and log source into the data box's named entries and their copy
 * text. DataBoxEntries lays out the stock, step, time and line number first, then walks the series
 * table, formatting each price or value with DataBoxNumber, and ends with the log line.
 * DataBoxCopyText flattens the same list into lines. An unknown step or source leaves a value
 * empty but never drops an entry, so callers can match entries to rows by index.
 */
#include "app/databox/DataBoxEntries.h"

#include "replay/SeriesLayout.h"

#include <algorithm>
#include <charconv>

namespace velmorant {

namespace {

// A linear search of the step's points; null when the series has no point at this step, which
// leaves its entry empty.
const StepValues::Point *pointOf(const StepValues &values, Series series)
{
    const auto found =
        std::find_if(values.points.begin(), values.points.end(),
                     [series](const StepValues::Point &p) { return p.series == series; });
    return found == values.points.end() ? nullptr : &*found;
}

} // namespace

QString DataBoxNumber(double value)
{
    // Chart values are 32-bit floats or whole prices widened to doubles: the float's
    // shortest text is what the log's number reads as, with no digits the widening added.
    char text[512];
    // If narrowing to float and widening back gives the same double, the value was a float: 0.1f
    // widened reads 0.100000001490116..., but printing the float gives 0.1. Otherwise the double's
    // own shortest text is used.
    const auto asFloat = static_cast<float>(value);
    const std::to_chars_result written =
        static_cast<double>(asFloat) == value
            ? std::to_chars(text, text + sizeof text, asFloat, std::chars_format::fixed)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return QString::fromLatin1(text, written.ptr - text);
}

std::vector<DataBoxEntry> DataBoxEntries(const std::optional<StepValues> &values,
                                         const std::optional<StepSource> &source)
{
    std::vector<DataBoxEntry> entries;
    const auto text = [](bool known, auto value) {
        return known ? QString::number(value) : QString();
    };
    entries.push_back({databox::StockCode, source ? source->stockCode : QString(), {}});
    // Steps count from zero inside and show from one: step 0 reads 1, and no step gives an empty
    // value, not 0.
    entries.push_back({databox::Step, text(values.has_value(), values ? values->step + 1 : 0), {}});
    entries.push_back({databox::Time, values ? values->time : QString(), {}});
    entries.push_back(
        {databox::LineNumber, text(source.has_value(), source ? source->lineNumber : 0), {}});

    for (const SeriesSpec &spec : SeriesLayout) {
        const QString legend = LegendText(spec);
        switch (spec.source) {
        case PlotSource::Derived:
            break; // computed by the chart from the candles, not a value of the line
        case PlotSource::Candle: {
            // A pointer to a candle field lets the four prices share one push, each named by the
            // legend, a space and the price name.
            const auto price = [&](const QString &name, double StepValues::Candle::*field) {
                entries.push_back({legend + u' ' + name,
                                   values ? DataBoxNumber(values->candle.*field) : QString(),
                                   spec.colour});
            };
            price(databox::Open, &StepValues::Candle::open);
            price(databox::High, &StepValues::Candle::high);
            price(databox::Low, &StepValues::Candle::low);
            price(databox::Close, &StepValues::Candle::close);
            break;
        }
        case PlotSource::Value: {
            // A series can lack a point at a step, or have a point without a value; either way the
            // value is empty, but a point's label still shows.
            const StepValues::Point *at = values ? pointOf(*values, spec.series) : nullptr;
            entries.push_back(
                {legend, at && at->value ? DataBoxNumber(*at->value) : QString(), spec.colour});
            if (spec.labelsShown)
                entries.push_back(
                    {legend + u' ' + databox::PointLabel, at ? at->label : QString(), spec.colour});
            break;
        }
        }
    }
    // Must stay last: the widget takes the final entry as the log line and lays it across the box.
    entries.push_back({databox::LogLine, source ? source->logLine : QString(), {}});
    return entries;
}

QString DataBoxCopyText(const std::vector<DataBoxEntry> &entries)
{
    QString text;
    // Every line, the last included, ends with a newline.
    for (const DataBoxEntry &entry : entries)
        text += entry.name + u'\t' + entry.value + u'\n';
    return text;
}

} // namespace velmorant
