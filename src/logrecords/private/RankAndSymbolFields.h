#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/private/LabelScan.h"

#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <cstdint>
#include <exception>

namespace velmorant {

// What the rank and symbol reader takes from one line. That reader depends on the line
// alone, not on the lines before it, so a line's fields may be read ahead (on another
// thread) and put into the run's values in the line's turn, with the same result as
// reading them there.
class RankAndSymbolFields
{
public:
    // Reads the line as ReadRankAndSymbolFieldsAtLabels does. An error the line raises
    // is kept, for applyTo to raise in the line's turn.
    void read(QStringView line, const LabelPositions &found, const NumberFormat &format);
    // Writes into `values` what the reader wrote for the line, and nothing else; then
    // throws the line's error, if it had one (after what the reader wrote before it).
    void applyTo(LineValues &values) const;

private:
    // The numbers of RankAndSymbolNumbers as read, with NotWritten for those the reader
    // left alone.
    std::array<float, RankAndSymbolNumbers.size()> m_numbers{};
    QVarLengthArray<char16_t, 32> m_symbols; // simboljang
    std::exception_ptr m_error;
};

} // namespace velmorant
