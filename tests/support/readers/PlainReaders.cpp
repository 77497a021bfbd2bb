#include "readers/PlainReaders.h"

#include "logrecords/private/LabelScan.h"
#include "logrecords/private/OnePassReaders.h"

#include <cstring>
#include <vector>

namespace velmorant {

namespace {

// The labels of `line`. Both readers read the same line one after the other, so the last
// line scanned is remembered (by its text) and not scanned again.
LabelPositions labelsOf(QStringView line)
{
    struct Memo
    {
        std::vector<char16_t> line;
        LabelPositions::Positions at{};
        bool valid = false;
    };
    thread_local Memo memo;
    const std::size_t size = static_cast<std::size_t>(line.size());
    // An empty view may have no characters at all to compare, not even a place.
    if (memo.valid && memo.line.size() == size &&
        (size == 0 || std::memcmp(memo.line.data(), line.utf16(), size * sizeof(char16_t)) == 0))
        return LabelPositions::known(line, memo.at);
    memo.valid = false;
    memo.line.assign(line.utf16(), line.utf16() + size);
    const LabelPositions found = LabelPositions::find(line);
    memo.at = found.positions();
    memo.valid = true;
    return found;
}

} // namespace

void ReadValueFields(QStringView line, QStringView fileName, QString &chartTitle,
                     LineValues &values, const NumberFormat &format)
{
    ReadValueFieldsAtLabels(line, labelsOf(line), fileName, chartTitle, values, format);
}

void ReadRankAndSymbolFields(QStringView line, LineValues &values, const NumberFormat &format)
{
    ReadRankAndSymbolFieldsAtLabels(line, labelsOf(line), values, format);
}

} // namespace velmorant
