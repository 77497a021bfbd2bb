#pragma once

#include <QStringView>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmorant {

// Writes CSV rows (RFC 4180 quoting, UTF-8 without BOM, LF line ends) to a stream,
// one row at a time, so nothing but the current row is held.
class CsvWriter
{
public:
    explicit CsvWriter(std::FILE *out) : m_out(out) {}

    // A field of text: quoted when it holds a comma, a double quote, CR or LF.
    void field(QStringView text);
    // A field of plain ASCII (numbers), written as it is.
    void asciiField(std::string_view text);
    void emptyField() { asciiField({}); }
    void endRow();

    // Flushes the stream; false when any write failed.
    bool finish();

private:
    void separate();

    std::FILE *m_out;
    std::string m_row;
    bool m_rowStarted = false;
    bool m_failed = false;
};

} // namespace velmorant
