#pragma once

#include "platform/LargeBuffer.h"
#include "platform/MemoryHints.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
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

// The start of every line in a text of bytes or UTF-16 units, counted first and stored
// once, in 32 bits where the text allows it: a log of many short lines costs four bytes
// a line, never a doubling vector's spare room.
class LineStarts
{
public:
    // Lines end at CR LF, lone LF and lone CR; a last line without an end counts.
    static LineStarts of(const char *units, std::size_t size);
    static LineStarts of(const char16_t *units, std::size_t size);
    // The same for bytes, checking them as UTF-8 (IsValidUtf8) in the same pass.
    static LineStarts ofCheckingUtf8(const char *units, std::size_t size, bool &validUtf8);

    std::size_t lineCount() const { return m_count; }
    // Where the line starts; start(lineCount()) is the end of the text.
    std::size_t start(std::size_t index) const
    {
        return m_narrow ? m_narrow[index] : static_cast<std::size_t>(m_wide[index]);
    }
    // The line that holds the unit at `offset`, which lies before the end of the text.
    std::size_t lineAt(std::size_t offset) const;
    // Starts loading the line's table entries into the processor's caches.
    void prefetch(std::size_t index) const
    {
        if (m_narrow)
            PrefetchForReading(m_narrow + index);
        else if (m_wide)
            PrefetchForReading(m_wide + index);
    }
    // The units of the line from its start to the next line's start (line end included).
    void extent(std::size_t index, std::size_t &begin, std::size_t &end) const
    {
        begin = start(index);
        end = start(index + 1);
    }
    // The line's units from `begin` up to, not including, its line end.
    template <typename Unit>
    void span(const Unit *units, std::size_t index, std::size_t &begin, std::size_t &end) const
    {
        begin = start(index);
        end = start(index + 1);
        if (end > begin && units[end - 1] == Unit('\n'))
            --end;
        // A CR before the LF belongs to the same line end: a lone CR would have ended
        // the line already.
        if (end > begin && units[end - 1] == Unit('\r'))
            --end;
    }

private:
    template <typename Unit, typename Check>
    static LineStarts build(const Unit *units, std::size_t size, Check &check);

    std::size_t m_count = 0;
    // lineCount() + 1 entries: each line's start, then the end of the text. The table
    // never changes once built, so copies share it.
    std::shared_ptr<const LargeBuffer> m_table;
    const std::uint32_t *m_narrow = nullptr;
    const std::uint64_t *m_wide = nullptr;
};

// A day log as text lines, in file order.
//
// A log in UTF-8 or CP949 (nearly every log) is kept as its bytes with a table of line
// starts, and each line is decoded when it is asked for: the log then costs its own size
// and four bytes a line, not twice its size in UTF-16 on top. Other logs are decoded
// whole once. Not for use from two threads at once.
class DayLogText
{
public:
    // How the text is kept: as the log's bytes in UTF-8 or CP949, decoded line by line when
    // asked for, or decoded whole into UTF-16.
    enum class Storage { Decoded, Utf8Bytes, Cp949Bytes };

    DayLogText() = default;

    // Decodes the bytes and cuts the text into lines. A byte-order mark selects
    // UTF-8, UTF-16LE or UTF-16BE and is dropped; without one, valid UTF-8 is read
    // as UTF-8 and anything else as CP949. Undecodable bytes become U+FFFD.
    // Lines end at CR LF, lone LF and lone CR; a last line without an end counts.
    // Takes the buffer over (it is not copied).
    static DayLogText fromBytes(QByteArray &&bytes);
    // The same over bytes that `owner` keeps alive for as long as the log needs them
    // (a file mapping, say); the bytes are read where they lie.
    static DayLogText fromBytes(QByteArrayView bytes, std::shared_ptr<const void> owner);

    qsizetype lineCount() const { return static_cast<qsizetype>(m_starts.lineCount()); }
    // The line's text. For a log kept as bytes, the view is into a buffer of the log
    // that the next call of line() reuses.
    QStringView line(qsizetype index) const;
    // The line's first `units` characters or more, or the whole line when it is shorter,
    // for a reader that needs only the start of a line (a view of the same lifetime).
    QStringView lineHead(qsizetype index, qsizetype units) const;
    // Room in UTF-16 units that decodeLineInto needs for the line.
    std::size_t lineRoom(qsizetype index) const;
    // Writes the line's text (without its line end) to `out`, which has lineRoom(index)
    // units, and returns the end of what it wrote. Unlike line(), it uses no buffer of
    // the log: several threads may decode lines at once, each into its own memory.
    char16_t *decodeLineInto(qsizetype index, char16_t *out) const;
    // The same for the line's first `units` characters or more (the whole line when it is
    // shorter), as lineHead() gives them.
    char16_t *decodeLineHeadInto(qsizetype index, qsizetype units, char16_t *out) const;
    // The same for the line's text from the kept byte `from` on (the start of a character
    // within the line, in a log kept as bytes).
    char16_t *decodeLineFromInto(qsizetype index, std::size_t from, char16_t *out) const;
    // Starts loading the line into the processor's caches, for a reader that knows which
    // line it asks for next: lines read out of file order then cost no wait for memory.
    // Reads the line's place in the table of lines, which prefetchPlace loads ahead.
    void prefetch(qsizetype index) const;
    void prefetchPlace(qsizetype index) const
    {
        m_starts.prefetch(static_cast<std::size_t>(index));
    }
    DayLogEncoding encoding() const { return m_encoding; }

    // The text as kept, for a reader that goes through the whole day at once rather than line by
    // line (a search): the bytes for Utf8Bytes and Cp949Bytes (without a byte-order mark), the
    // UTF-16 units for Decoded. Safe from several threads at once.
    Storage storage() const { return m_storage; }
    QByteArrayView keptBytes() const { return m_bytes; }
    QStringView keptUnits() const { return m_text; }
    // Where the line starts among the kept bytes or units; lineStart(lineCount()) is their end.
    std::size_t lineStart(qsizetype index) const
    {
        return m_starts.start(static_cast<std::size_t>(index));
    }
    // The end of the line's own text among them, before its line end.
    std::size_t lineTextEnd(qsizetype index) const;
    // The line that holds the kept byte or unit at `offset`, which lies before their end.
    qsizetype lineAt(std::size_t offset) const
    {
        return static_cast<qsizetype>(m_starts.lineAt(offset));
    }
    // Whether the text ends with a line end (or is empty): a log still being written may end
    // in the middle of its last line.
    bool lastLineEnded() const;
    // The whole text, line ends included (decoded on first use for a log kept as bytes).
    const QString &text() const;

private:
    // The bytes from `begin` to `end` decoded to `out` (room for their count and the
    // widening slack), stopping at the end of a character once `units` are written.
    char16_t *decodeBytes(std::size_t begin, std::size_t end, char16_t *out, qsizetype units) const;

    std::shared_ptr<const void> m_owner;
    QByteArrayView m_bytes; // the encoded text, without its byte-order mark
    Storage m_storage = Storage::Decoded;
    DayLogEncoding m_encoding = DayLogEncoding::Utf8;
    LineStarts m_starts;
    mutable QString m_text;
    mutable std::vector<char16_t> m_lineBuffer;
};

// The CP949 decoding on its own (the system's CP949, Cp949Table), with U+FFFD for every
// byte that starts no character.
QString decodeCp949(QByteArrayView bytes);

} // namespace velmorant
