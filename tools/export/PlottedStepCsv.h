#pragma once

#include "export/CsvWriter.h"
#include "export/PlottedSteps.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velmorant {

// The CSV of plotted steps: the header, and one row per step as the chart received it,
// so the rows show the plotting itself.
class PlottedStepCsv
{
public:
    explicit PlottedStepCsv(CsvWriter &csv);

    void writeHeader();

    // One row per step: its candle, then for every other series its point's value, or an
    // empty field where the series got no point at that step.
    void write(const PlottedSteps &steps);

private:
    // The most bytes writeFloat writes.
    static constexpr std::size_t FloatRoom = 16;
    char *writeFloat(char *out, float value);

    // The shortest round-trip texts of the floats written lately, by their bits: a log's
    // levels and ratios take few distinct values, and looking a text up costs less than
    // writing it out again.
    struct FloatText
    {
        std::uint32_t bits = 0;
        std::uint8_t length = 0; // 0: empty (no float's text is)
        char text[FloatRoom];    // the longest shortest text, "-1.17549435e-38", fits
    };
    static constexpr int FloatIndexBits = 12;

    CsvWriter &m_csv;
    std::unique_ptr<std::array<FloatText, std::size_t(1) << FloatIndexBits>> m_floatTexts =
        std::make_unique<std::array<FloatText, std::size_t(1) << FloatIndexBits>>();
    // The stock and the title change seldom from row to row.
    CsvWriter::RepeatedText m_stock;
    CsvWriter::RepeatedText m_title;
};

} // namespace velmorant
