#include "export/PlottedStepCsv.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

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

// The shortest round-trip texts of the floats written lately, by their bits: a log's
// levels and ratios take few distinct values, and looking a text up costs less than
// writing it out again.
class FloatTexts
{
public:
    std::string_view textOf(float value)
    {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        Entry &entry = m_entries[(bits * 0x9E3779B1u) >> (32 - IndexBits)];
        if (entry.length == 0 || entry.bits != bits) {
            const auto result = std::to_chars(entry.text, entry.text + sizeof entry.text, value);
            entry.bits = bits;
            entry.length = static_cast<std::uint8_t>(result.ptr - entry.text);
        }
        return std::string_view(entry.text, entry.length);
    }

private:
    static constexpr int IndexBits = 12;
    struct Entry
    {
        std::uint32_t bits = 0;
        std::uint8_t length = 0; // 0: empty (no float's text is)
        char text[16];           // the longest shortest text, "-1.17549435e-38", fits
    };
    std::array<Entry, std::size_t(1) << IndexBits> m_entries{};
};

// Every level is a 32-bit float widened to a double: narrowing back is exact, and the
// float's shortest round-trip text is what the log's number reads as.
void floatField(CsvWriter &csv, double value)
{
    thread_local FloatTexts texts;
    csv.asciiField(texts.textOf(static_cast<float>(value)));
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
