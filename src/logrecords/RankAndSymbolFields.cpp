#include "logrecords/private/RankAndSymbolFields.h"

#include "logrecords/TextInPlace.h"
#include "logrecords/private/OnePassReaders.h"

#include <bit>

namespace velmorant {

namespace {

// A NaN that no reading yields (a parsed NaN is the quiet one without a payload): what a
// number holds when the reader did not write it.
constexpr std::uint32_t NotWritten = 0x7FA5A5A5;

bool written(float value)
{
    return std::bit_cast<std::uint32_t>(value) != NotWritten;
}

} // namespace

void RankAndSymbolFields::read(QStringView line, const LabelPositions &found,
                               const NumberFormat &format)
{
    // The reader's own run values, kept from line to line for simboljang's buffer.
    thread_local LineValues scratch;
    for (const auto field : RankAndSymbolNumbers)
        scratch.*field = std::bit_cast<float>(NotWritten);
    m_error = nullptr;
    try {
        ReadRankAndSymbolFieldsAtLabels(line, found, scratch, format);
    } catch (...) {
        // What was written before the error is put in too, as reading in place leaves it.
        m_error = std::current_exception();
    }
    for (std::size_t k = 0; k < RankAndSymbolNumbers.size(); ++k)
        m_numbers[k] = scratch.*RankAndSymbolNumbers[k];
    const auto *symbols = reinterpret_cast<const char16_t *>(scratch.simboljang.utf16());
    m_symbols.clear();
    m_symbols.append(symbols, scratch.simboljang.size());
}

void RankAndSymbolFields::applyTo(LineValues &values) const
{
    for (std::size_t k = 0; k < RankAndSymbolNumbers.size(); ++k) {
        if (written(m_numbers[k]))
            values.*RankAndSymbolNumbers[k] = m_numbers[k];
    }
    // In place: the run's buffer is kept, as the reader keeps it.
    CopyCharactersInPlace(values.simboljang, QStringView(m_symbols.constData(), m_symbols.size()));
    if (m_error)
        std::rethrow_exception(m_error);
}

} // namespace velmorant
