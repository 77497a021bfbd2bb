#include "export/CsvWriter.h"

#include <QByteArray>
#include <algorithm>

namespace velmorant {

namespace {

// How a text is written: whether it needs quotes, and whether it is plain ASCII.
struct TextShape
{
    bool quoted = false;
    bool ascii = true;
};

TextShape shapeOf(QStringView text)
{
    TextShape shape;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            shape.quoted = true;
        else if (u >= 0x80)
            shape.ascii = false;
    }
    return shape;
}

// UTF-8 of text without surrogates, with every double quote doubled when `doubleQuotes`,
// at `out`, which has room for three bytes a unit. Returns the end, or null, having
// written nothing of use, for text with a surrogate, which the caller leaves to Qt's
// encoder.
char *writeUtf8(char *out, QStringView text, bool doubleQuotes)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
            if (doubleQuotes && u == u'"')
                *out++ = '"';
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return nullptr;
        } else {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

} // namespace

CsvWriter::CsvWriter(std::FILE *out) : m_out(out)
{
    constexpr std::size_t Initial = BlockSize + 64 * 1024;
    m_buffer = std::make_unique<char[]>(Initial);
    m_end = m_rowsEnd = m_buffer.get();
    m_limit = m_buffer.get() + Initial;
}

CsvWriter::~CsvWriter()
{
    writeBlock();
}

void CsvWriter::grow(std::size_t bytes)
{
    const std::size_t used = static_cast<std::size_t>(m_end - m_buffer.get());
    const std::size_t rows = static_cast<std::size_t>(m_rowsEnd - m_buffer.get());
    const std::size_t capacity = static_cast<std::size_t>(m_limit - m_buffer.get());
    const std::size_t wanted = std::max(used + bytes, capacity + capacity / 2);
    auto larger = std::make_unique<char[]>(wanted);
    std::memcpy(larger.get(), m_buffer.get(), used);
    m_buffer = std::move(larger);
    m_end = m_buffer.get() + used;
    m_rowsEnd = m_buffer.get() + rows;
    m_limit = m_buffer.get() + wanted;
}

char *CsvWriter::writeTextField(char *out, QStringView text)
{
    const TextShape shape = shapeOf(text);
    if (shape.ascii && !shape.quoted) {
        for (const QChar c : text)
            *out++ = static_cast<char>(c.unicode());
        return out;
    }
    if (shape.quoted)
        *out++ = '"';
    if (char *const end = writeUtf8(out, text, shape.quoted)) {
        out = end;
    } else {
        // Qt's encoder gives at most three bytes a unit too: a surrogate pair takes four
        // for its two units, a lone surrogate three for its replacement character.
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            if (shape.quoted && c == '"')
                *out++ = '"';
            *out++ = c;
        }
    }
    if (shape.quoted)
        *out++ = '"';
    return out;
}

char *CsvWriter::writeTextField(char *out, QStringView text, RepeatedText &last)
{
    const std::size_t size = static_cast<std::size_t>(text.size());
    if (last.m_known && last.m_text.size() == size &&
        (size == 0 ||
         std::memcmp(last.m_text.data(), text.utf16(), size * sizeof(char16_t)) == 0)) {
        std::memcpy(out, last.m_csv.data(), last.m_csv.size());
        return out + last.m_csv.size();
    }
    // Written in full, and its CSV form kept.
    char *const end = writeTextField(out, text);
    last.m_csv.assign(out, end);
    last.m_text.assign(text.utf16(), size);
    last.m_known = true;
    return end;
}

void CsvWriter::field(QStringView text)
{
    reserve(textFieldRoom(text) + 1);
    separate();
    m_end = writeTextField(m_end, text);
}

void CsvWriter::field(QStringView text, RepeatedText &last)
{
    reserve(textFieldRoom(text) + 1);
    separate();
    m_end = writeTextField(m_end, text, last);
}

void CsvWriter::endRow()
{
    reserve(1);
    *m_end++ = '\n';
    m_rowStarted = false;
    m_rowsEnd = m_end;
    if (static_cast<std::size_t>(m_rowsEnd - m_buffer.get()) >= BlockSize)
        writeBlock();
}

// Writes the whole rows gathered (drops them after a failed write); a row still being
// made stays for its end.
void CsvWriter::writeBlock()
{
    const std::size_t rows = static_cast<std::size_t>(m_rowsEnd - m_buffer.get());
    if (rows == 0)
        return;
    if (!failed() && std::fwrite(m_buffer.get(), 1, rows, m_out) != rows)
        m_failed.store(true, std::memory_order_relaxed);
    const std::size_t rest = static_cast<std::size_t>(m_end - m_rowsEnd);
    std::memmove(m_buffer.get(), m_rowsEnd, rest);
    m_rowsEnd = m_buffer.get();
    m_end = m_buffer.get() + rest;
}

bool CsvWriter::finish()
{
    writeBlock();
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        m_failed.store(true, std::memory_order_relaxed);
    return !failed();
}

} // namespace velmorant
