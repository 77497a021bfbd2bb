#include "export/CsvWriter.h"

#include <QString>

namespace velmorant {

void CsvWriter::separate()
{
    if (m_rowStarted)
        m_row.push_back(',');
    m_rowStarted = true;
}

void CsvWriter::field(QStringView text)
{
    separate();
    const QByteArray utf8 = text.toUtf8();
    const bool quote =
        utf8.contains(',') || utf8.contains('"') || utf8.contains('\r') || utf8.contains('\n');
    if (!quote) {
        m_row.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    m_row.push_back('"');
    for (char c : utf8) {
        if (c == '"')
            m_row.push_back('"');
        m_row.push_back(c);
    }
    m_row.push_back('"');
}

void CsvWriter::asciiField(std::string_view text)
{
    separate();
    m_row.append(text);
}

void CsvWriter::endRow()
{
    m_row.push_back('\n');
    if (std::fwrite(m_row.data(), 1, m_row.size(), m_out) != m_row.size())
        m_failed = true;
    m_row.clear();
    m_rowStarted = false;
}

bool CsvWriter::finish()
{
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        m_failed = true;
    return !m_failed;
}

} // namespace velmorant
