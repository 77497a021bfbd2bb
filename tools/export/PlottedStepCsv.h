#pragma once

#include "export/CsvWriter.h"
#include "replay/RecordingChart.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velmorant {

// The CSV of plotted steps: the header, and one row per step read back from what
// the chart received, so the rows show the plotting itself.
class PlottedStepCsv
{
public:
    explicit PlottedStepCsv(CsvWriter &csv);

    void writeHeader();

    // Writes the chart's latest step: its last candle and, for every other series, the
    // point that the same step added (at X = candle count), or an empty field when the
    // series got none (Series9 without a resistance).
    void writeStep(qsizetype stockOrder, QStringView stock, const RecordingChart &chart);

private:
    void floatField(double value);

    // The shortest round-trip texts of the floats written lately, by their bits: a log's
    // levels and ratios take few distinct values, and looking a text up costs less than
    // writing it out again.
    struct FloatText
    {
        std::uint32_t bits = 0;
        std::uint8_t length = 0; // 0: empty (no float's text is)
        char text[16];           // the longest shortest text, "-1.17549435e-38", fits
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
