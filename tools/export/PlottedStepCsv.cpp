#include "export/PlottedStepCsv.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velmorant {

namespace {

void integerField(CsvWriter &csv, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    csv.asciiField(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Candle prices come from 32-bit integers or an eight-digit current price, so they
// are whole and exact as doubles.
void priceField(CsvWriter &csv, double price)
{
    integerField(csv, static_cast<qint64>(std::llround(price)));
}

// Every level is a 32-bit float widened to a double: narrowing back is exact, and the
// float's shortest round-trip text is what the log's number reads as.
void floatField(CsvWriter &csv, double value)
{
    if (value == 0 && !std::signbit(value)) { // most levels of a step are off
        csv.asciiField("0");
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    csv.asciiField(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

} // namespace

void WritePlottedStepHeader(CsvWriter &csv)
{
    for (const char *name :
         {"stock_order", "stock", "step", "time", "open", "high", "low", "close"})
        csv.asciiField(name);
    for (const SeriesSpec *spec : PlottedValueSeries)
        csv.asciiField(spec->csvColumn);
    csv.asciiField("mark");
    csv.asciiField("title");
    csv.endRow();
}

void WritePlottedStep(CsvWriter &csv, qsizetype stockOrder, QStringView stock,
                      const RecordingChart &chart)
{
    const RecordingChart::Candle *candle = chart.lastCandle();
    if (!candle)
        return;
    const qsizetype steps = chart.pointCount(Series::Series13);
    const double stepX = static_cast<double>(steps);

    integerField(csv, stockOrder);
    csv.field(stock);
    integerField(csv, steps - 1);
    csv.field(candle->label);
    priceField(csv, candle->open);
    priceField(csv, candle->high);
    priceField(csv, candle->low);
    priceField(csv, candle->close);

    const QString *mark = nullptr;
    for (const SeriesSpec *spec : PlottedValueSeries) {
        const RecordingChart::Point *point = chart.lastPoint(spec->series);
        if (!point || point->x != stepX) {
            csv.emptyField();
            continue;
        }
        floatField(csv, point->y);
        if (spec->series == Series::Series14)
            mark = &point->label;
    }
    csv.field(mark ? QStringView(*mark) : QStringView());
    csv.field(chart.titleText());
    csv.endRow();
}

} // namespace velmorant
