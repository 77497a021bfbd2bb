#pragma once

#include <QStringView>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmorant {

// Writes CSV rows (RFC 4180 quoting, UTF-8 without BOM, LF line ends) to a stream.
// Rows gather in one buffer that is reused and handed to the stream in large blocks.
class CsvWriter
{
public:
    explicit CsvWriter(std::FILE *out);
    ~CsvWriter();
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    // A field of text: quoted when it holds a comma, a double quote, CR or LF.
    void field(QStringView text);
    // A field of plain ASCII (numbers), written as it is.
    void asciiField(std::string_view text)
    {
        separate();
        m_buffer.append(text);
    }
    void emptyField() { separate(); }
    void endRow();

    // Writes what is gathered and flushes the stream; false when any write failed.
    bool finish();

private:
    static constexpr std::size_t BlockSize = 1 << 20;

    void separate()
    {
        if (m_rowStarted)
            m_buffer.push_back(',');
        m_rowStarted = true;
    }
    void writeBlock();

    std::FILE *m_out;
    std::string m_buffer;
    std::size_t m_rowsEnd = 0; // the end of the last whole row in the buffer
    bool m_rowStarted = false;
    bool m_failed = false;
};

} // namespace velmorant
