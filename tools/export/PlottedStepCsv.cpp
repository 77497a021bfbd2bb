#include "export/PlottedStepCsv.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmorant {

namespace {

void integerField(CsvWriter &csv, qint64 value)
{
    char *const out = csv.beginAsciiField(20); // the longest 64-bit integer
    csv.endAsciiField(std::to_chars(out, out + 20, value).ptr);
}

// Candle prices come from 32-bit integers or an eight-digit current price, so they
// are whole and exact as doubles.
void priceField(CsvWriter &csv, double price)
{
    // Whole already (a conversion, not a call into the maths library), else rounded.
    constexpr double Range = 9.2e18;
    if (price > -Range && price < Range) {
        const auto whole = static_cast<qint64>(price);
        if (static_cast<double>(whole) == price) {
            integerField(csv, whole);
            return;
        }
    }
    integerField(csv, static_cast<qint64>(std::llround(price)));
}

} // namespace

PlottedStepCsv::PlottedStepCsv(CsvWriter &csv) : m_csv(csv) {}

void PlottedStepCsv::writeHeader()
{
    for (const char *name :
         {"stock_order", "stock", "step", "time", "open", "high", "low", "close"})
        m_csv.asciiField(name);
    for (const SeriesSpec *spec : PlottedValueSeries)
        m_csv.asciiField(spec->csvColumn);
    m_csv.asciiField("mark");
    m_csv.asciiField("title");
    m_csv.endRow();
}

// Every level is a 32-bit float (widened to a double on the chart): the float's
// shortest round-trip text is what the log's number reads as.
void PlottedStepCsv::floatField(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (bits == 0) { // the level of every flag that is off
        char *const out = m_csv.beginAsciiField(1);
        *out = '0';
        m_csv.endAsciiField(out + 1);
        return;
    }
    FloatText &entry = (*m_floatTexts)[(bits * 0x9E3779B1u) >> (32 - FloatIndexBits)];
    if (entry.length == 0 || entry.bits != bits) {
        const auto result = std::to_chars(entry.text, entry.text + sizeof entry.text, value);
        entry.bits = bits;
        entry.length = static_cast<std::uint8_t>(result.ptr - entry.text);
    }
    // The whole entry is copied, a fixed size the compiler copies in one move, and only
    // the text's own bytes kept.
    char *const out = m_csv.beginAsciiField(sizeof entry.text);
    std::memcpy(out, entry.text, sizeof entry.text);
    m_csv.endAsciiField(out + entry.length);
}

void PlottedStepCsv::write(const PlottedSteps &steps)
{
    for (const PlottedSteps::Step &step : steps.steps()) {
        integerField(m_csv, step.stockOrder);
        m_csv.field(steps.text(step.stock), m_stock);
        integerField(m_csv, step.step);
        m_csv.field(steps.text(step.candleLabel));
        priceField(m_csv, step.open);
        priceField(m_csv, step.high);
        priceField(m_csv, step.low);
        priceField(m_csv, step.close);
        for (std::size_t k = 0; k < step.values.size(); ++k) {
            if ((step.added >> k) & 1u)
                floatField(step.values[k]);
            else
                m_csv.emptyField();
        }
        m_csv.field(steps.text(step.mark));
        m_csv.field(steps.text(step.title), m_title);
        m_csv.endRow();
    }
}

} // namespace velmorant
