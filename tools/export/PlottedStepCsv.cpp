#include "PlottedStepCsv.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velmorant {

namespace {

struct ValueColumn
{
    const char *name;
    Series series;
};

// The plotted values after the candle, in the order a line adds them.
constexpr std::array<ValueColumn, 25> ValueColumns = {{
    {"resistance", Series::Series9}, {"ja1", Series::Series14},
    {"da1", Series::Series20},       {"newBaesu", Series::Series1},
    {"jnAng", Series::Series2},      {"meRatio", Series::Series3},
    {"sunMedo", Series::Series4},    {"amtRatio", Series::Series28},
    {"baehap", Series::Series31},    {"silhap", Series::Series32},
    {"tmpReal3", Series::Series10},  {"Ang1", Series::Series11},
    {"Ang2", Series::Series12},      {"Ang7", Series::Series23},
    {"Ang3", Series::Series15},      {"proRatio", Series::Series17},
    {"Ang5", Series::Series19},      {"Ang6", Series::Series21},
    {"Ang8", Series::Series24},      {"Ang9", Series::Series25},
    {"Ang10", Series::Series26},     {"Ang11", Series::Series27},
    {"HoSRatio", Series::Series22},  {"HoGetRatio", Series::Series29},
    {"Silmin", Series::Series30},
}};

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
    for (const ValueColumn &column : ValueColumns)
        csv.asciiField(column.name);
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

    QString mark;
    for (const ValueColumn &column : ValueColumns) {
        const RecordingChart::Point *point = chart.lastPoint(column.series);
        if (!point || point->x != stepX) {
            csv.emptyField();
            continue;
        }
        floatField(csv, point->y);
        if (column.series == Series::Series14)
            mark = point->label;
    }
    csv.field(mark);
    csv.field(chart.titleText());
    csv.endRow();
}

} // namespace velmorant
