#include "export/PlottedStepCsv.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmorant {

namespace {

// The longest text of a 64-bit integer.
constexpr std::size_t IntegerRoom = 20;

// The digits of 0 to 99, two by two.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal text of `value` at `out`, which has IntegerRoom bytes; returns its end.
// Orders, steps and prices have at most eight digits: those are written two digits at a
// time, any other value as the library writes it.
char *writeInteger(char *out, qint64 value)
{
    if (value < 0 || value >= 100'000'000)
        return std::to_chars(out, out + IntegerRoom, value).ptr;
    auto rest = static_cast<std::uint32_t>(value);
    char digits[8];
    char *const end = digits + sizeof digits;
    char *first = end;
    while (rest >= 100) {
        first -= 2;
        std::memcpy(first, DigitPairs.data() + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        first -= 2;
        std::memcpy(first, DigitPairs.data() + 2 * rest, 2);
    } else {
        *--first = static_cast<char>('0' + rest);
    }
    const auto length = static_cast<std::size_t>(end - first);
    std::memcpy(out, first, length);
    return out + length;
}

// Candle prices come from 32-bit integers or an eight-digit current price, so they
// are whole and exact as doubles.
char *writePrice(char *out, double price)
{
    // Whole already (a conversion, not a call into the maths library), else rounded.
    constexpr double Range = 9.2e18;
    if (price > -Range && price < Range) {
        const auto whole = static_cast<qint64>(price);
        if (static_cast<double>(whole) == price)
            return writeInteger(out, whole);
    }
    return writeInteger(out, static_cast<qint64>(std::llround(price)));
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
// shortest round-trip text is what the log's number reads as. Writes at `out`, which
// has FloatRoom bytes; returns the end.
char *PlottedStepCsv::writeFloat(char *out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (bits == 0) { // the level of every flag that is off
        *out = '0';
        return out + 1;
    }
    FloatText &entry = (*m_floatTexts)[(bits * 0x9E3779B1u) >> (32 - FloatIndexBits)];
    if (entry.length == 0 || entry.bits != bits) {
        const auto result = std::to_chars(entry.text, entry.text + sizeof entry.text, value);
        entry.bits = bits;
        entry.length = static_cast<std::uint8_t>(result.ptr - entry.text);
    }
    // The whole entry is copied, a fixed size the compiler copies in one move, and only
    // the text's own bytes kept.
    std::memcpy(out, entry.text, sizeof entry.text);
    return out + entry.length;
}

void PlottedStepCsv::write(const PlottedSteps &steps)
{
    // The numbers of a row and their commas take at most this much; its texts are added.
    constexpr std::size_t Fields = 8 + PlottedValueSeries.size() + 2;
    constexpr std::size_t NumbersRoom =
        6 * IntegerRoom + PlottedValueSeries.size() * FloatRoom + Fields /* commas, line end */;
    for (const PlottedSteps::Step &step : steps.steps()) {
        const QStringView stock = steps.text(step.stock);
        const QStringView candleLabel = steps.text(step.candleLabel);
        const QStringView mark = steps.text(step.mark);
        const QStringView title = steps.text(step.title);
        char *out = m_csv.beginRow(
            NumbersRoom + CsvWriter::textFieldRoom(stock) + CsvWriter::textFieldRoom(candleLabel) +
            CsvWriter::textFieldRoom(mark) + CsvWriter::textFieldRoom(title));
        out = writeInteger(out, step.stockOrder);
        *out++ = ',';
        out = CsvWriter::writeTextField(out, stock, m_stock);
        *out++ = ',';
        out = writeInteger(out, step.step);
        *out++ = ',';
        out = CsvWriter::writeTextField(out, candleLabel);
        *out++ = ',';
        out = writePrice(out, step.open);
        *out++ = ',';
        out = writePrice(out, step.high);
        *out++ = ',';
        out = writePrice(out, step.low);
        *out++ = ',';
        out = writePrice(out, step.close);
        for (std::size_t k = 0; k < step.values.size(); ++k) {
            *out++ = ',';
            if ((step.added >> k) & 1u)
                out = writeFloat(out, step.values[k]);
        }
        *out++ = ',';
        out = CsvWriter::writeTextField(out, mark);
        *out++ = ',';
        out = CsvWriter::writeTextField(out, title, m_title);
        m_csv.endRowAt(out);
    }
}

} // namespace velmorant
