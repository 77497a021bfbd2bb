#pragma once

#include <QStringView>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace velmorant {

// Writes CSV rows (RFC 4180 quoting, UTF-8 without BOM, LF line ends) to a stream.
// Rows gather in one buffer that is reused and handed to the stream in large blocks.
// Once a write to the stream fails, no further rows are handed to it: the output ends
// where it failed rather than going on after a gap.
class CsvWriter
{
public:
    // A text field's last text and its CSV form, for a column whose text seldom changes.
    class RepeatedText
    {
        friend class CsvWriter;
        std::u16string m_text;
        std::string m_csv;
        bool m_known = false;
    };

    explicit CsvWriter(std::FILE *out);
    ~CsvWriter();
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    // A field of text: quoted when it holds a comma, a double quote, CR or LF.
    void field(QStringView text);
    // The same for a column whose text mostly repeats the row before: the CSV form of
    // the last text is kept in `last` and copied while the text stays the same.
    void field(QStringView text, RepeatedText &last);
    // A field of plain ASCII (numbers), written as it is.
    void asciiField(std::string_view text)
    {
        char *out = beginAsciiField(text.size());
        endAsciiField(std::copy(text.begin(), text.end(), out));
    }
    // Room for a field of plain ASCII of at most `most` bytes, written at the pointer
    // returned and ended at its end with endAsciiField.
    char *beginAsciiField(std::size_t most)
    {
        reserve(most + 1);
        separate();
        return m_end;
    }
    void endAsciiField(char *end) { m_end = end; }
    void emptyField()
    {
        reserve(1);
        separate();
    }
    void endRow();

    // A row made in one go, for rows whose longest form is known: room for `most` bytes
    // (its fields, their commas and the line end) reserved once, the row written at the
    // pointer returned, commas included, and ended at its end with endRowAt. No field of
    // the row is written otherwise.
    char *beginRow(std::size_t most)
    {
        reserve(most);
        return m_end;
    }
    void endRowAt(char *end)
    {
        m_end = end;
        endRow();
    }
    // The most bytes a text field takes: three a unit (a doubled quote takes two), and
    // its quotes.
    static std::size_t textFieldRoom(QStringView text)
    {
        return 3 * static_cast<std::size_t>(text.size()) + 2;
    }
    // A text field as field() writes it, at `out`, which has textFieldRoom(text) bytes;
    // returns its end.
    static char *writeTextField(char *out, QStringView text);
    // The same for a column whose text mostly repeats the row before.
    static char *writeTextField(char *out, QStringView text, RepeatedText &last);

    // Writes what is gathered and flushes the stream; false when any write failed.
    bool finish();

    // Whether a write to the stream has failed. Another thread may ask while rows are
    // being written.
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t BlockSize = 1 << 20;

    void reserve(std::size_t bytes)
    {
        if (static_cast<std::size_t>(m_limit - m_end) < bytes)
            grow(bytes);
    }
    void grow(std::size_t bytes);
    void separate()
    {
        if (m_rowStarted)
            *m_end++ = ',';
        m_rowStarted = true;
    }
    void writeBlock();

    std::FILE *m_out;
    std::unique_ptr<char[]> m_buffer;
    char *m_end = nullptr;     // where the next byte goes
    char *m_limit = nullptr;   // the end of the buffer
    char *m_rowsEnd = nullptr; // the end of the last whole row in the buffer
    bool m_rowStarted = false;
    std::atomic<bool> m_failed = false;
};

} // namespace velmorant
