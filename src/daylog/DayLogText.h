#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace velmorant {

// How the bytes of a day log were decoded.
enum class DayLogEncoding {
    Utf8Bom,    // UTF-8 with its byte-order mark
    Utf16LeBom, // UTF-16 little-endian with its byte-order mark
    Utf16BeBom, // UTF-16 big-endian with its byte-order mark
    Utf8,       // no byte-order mark, bytes valid as UTF-8
    Cp949,      // no byte-order mark, the Korean ANSI code page
};

// A day log as text lines. The text is held once; each line is an (offset, length)
// span into it, so a log of millions of lines costs no per-line string objects.
class DayLogText
{
public:
    DayLogText() = default;

    // Decodes the bytes and cuts the text into lines. A byte-order mark selects
    // UTF-8, UTF-16LE or UTF-16BE and is dropped; without one, valid UTF-8 is read
    // as UTF-8 and anything else as CP949. Undecodable bytes become U+FFFD.
    // Lines end at CR LF, lone LF and lone CR; a last line without an end counts.
    // The byte buffer is released as soon as it is decoded.
    static DayLogText fromBytes(QByteArray &&bytes);

    qsizetype lineCount() const { return static_cast<qsizetype>(m_lines.size()); }
    QStringView line(qsizetype index) const
    {
        const Span &s = m_lines[static_cast<std::size_t>(index)];
        return QStringView(m_text).mid(s.offset, s.length);
    }
    DayLogEncoding encoding() const { return m_encoding; }
    const QString &text() const { return m_text; }

private:
    struct Span
    {
        qsizetype offset;
        qsizetype length;
    };

    void splitLines();

    QString m_text;
    std::vector<Span> m_lines;
    DayLogEncoding m_encoding = DayLogEncoding::Utf8;
};

// The CP949 decoding on its own, with U+FFFD for every byte that starts no character.
QString decodeCp949(QByteArrayView bytes);

} // namespace velmorant
