#include "export/CsvWriter.h"

#include <QByteArray>

namespace velmorant {

namespace {

bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// UTF-8 of text without surrogates, with every double quote doubled when `doubleQuotes`.
// Returns false, having written nothing, for text with a surrogate, which the caller
// leaves to Qt's encoder.
bool appendUtf8(std::string &out, QStringView text, bool doubleQuotes)
{
    const std::size_t mark = out.size();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            if (doubleQuotes && u == u'"')
                out.push_back('"');
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.resize(mark);
            return false;
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return true;
}

} // namespace

CsvWriter::CsvWriter(std::FILE *out) : m_out(out)
{
    m_buffer.reserve(BlockSize + 4096);
}

CsvWriter::~CsvWriter()
{
    writeBlock();
}

void CsvWriter::field(QStringView text)
{
    separate();
    const bool quote = needsQuotes(text);
    if (quote)
        m_buffer.push_back('"');
    if (!appendUtf8(m_buffer, text, quote)) {
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            if (quote && c == '"')
                m_buffer.push_back('"');
            m_buffer.push_back(c);
        }
    }
    if (quote)
        m_buffer.push_back('"');
}

void CsvWriter::endRow()
{
    m_buffer.push_back('\n');
    m_rowStarted = false;
    m_rowsEnd = m_buffer.size();
    if (m_rowsEnd >= BlockSize)
        writeBlock();
}

// Writes the whole rows gathered; a row still being made stays for its end.
void CsvWriter::writeBlock()
{
    if (m_rowsEnd == 0)
        return;
    if (std::fwrite(m_buffer.data(), 1, m_rowsEnd, m_out) != m_rowsEnd)
        m_failed = true;
    m_buffer.erase(0, m_rowsEnd);
    m_rowsEnd = 0;
}

bool CsvWriter::finish()
{
    writeBlock();
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        m_failed = true;
    return !m_failed;
}

} // namespace velmorant
