#include "daylog/DayLogText.h"

#include "daylog/Utf8Validity.h"
#include "platform/Cp949Table.h"
#include "platform/MemoryHints.h"

#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmorant {

namespace {

constexpr char16_t ReplacementCharacter = u'\uFFFD';

bool startsWith(QByteArrayView bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : prefix) {
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    }
    return true;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Undecodable sequences come out as U+FFFD.
    return QStringDecoder(encoding, QStringConverter::Flag::Stateless).decode(bytes);
}

// Room after the end of a decoded line: ASCII is widened sixteen bytes at a time, and the
// units past the line's own end are written but not used.
constexpr std::size_t WidenSlack = 16;

// Widens the ASCII bytes at `from` (at least one byte, at most sixteen, only as many as
// lie before `end`) to units at `to`, which has room for sixteen. Returns how many
// bytes were ASCII, 0 when the first is not.
inline std::size_t widenAscii(const unsigned char *from, const unsigned char *end, char16_t *to)
{
#if defined(__SSE2__)
    if (end - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 8), _mm_unpackhi_epi8(bytes, zero));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        return high == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(high));
    }
#endif
    std::size_t n = 0;
    while (from + n < end && n < 16 && from[n] < 0x80) {
        to[n] = from[n];
        ++n;
    }
    return n;
}

// CP949 bytes into UTF-16 units; `to` has room for one unit per byte and WidenSlack
// more. Stops at the end of a character once `enough` is reached. Returns the end.
char16_t *decodeCp949Into(const unsigned char *from, const unsigned char *end, char16_t *to,
                          const char16_t *enough)
{
    const Cp949Table &table = Cp949Table::instance();
    while (from < end && to < enough) {
        const std::size_t ascii = widenAscii(from, end, to);
        from += ascii;
        to += ascii;
        // Then the characters up to the next ASCII byte.
        while (from < end && *from >= 0x80) {
            const unsigned char b = *from;
            const char16_t single = table.single(b);
            if (single == Cp949Table::Lead) {
                const char16_t pair = from + 1 < end ? table.pair(b, from[1]) : Cp949Table::Invalid;
                if (pair != Cp949Table::Invalid) {
                    *to++ = pair;
                    from += 2;
                    continue;
                }
            }
            // An invalid byte, or a lead byte without a valid trail: mark it and go on
            // with the next byte.
            *to++ = single == Cp949Table::Invalid || single == Cp949Table::Lead
                        ? ReplacementCharacter
                        : single;
            ++from;
        }
    }
    return to;
}

// Bytes known to be valid UTF-8 into UTF-16 units; `to` has room for one unit per byte
// and WidenSlack more. Stops at the end of a character once `enough` is reached.
// Returns the end.
char16_t *decodeValidUtf8Into(const unsigned char *from, const unsigned char *end, char16_t *to,
                              const char16_t *enough)
{
    while (from < end && to < enough) {
        const std::size_t ascii = widenAscii(from, end, to);
        from += ascii;
        to += ascii;
        // Then the characters up to the next ASCII byte.
        while (from < end && *from >= 0x80) {
            const unsigned char b = *from;
            if (b >= 0xE0 && b < 0xF0) { // nearly every Korean character
                *to++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((from[1] & 0x3F) << 6) |
                                              (from[2] & 0x3F));
                from += 3;
            } else if (b < 0xE0) {
                *to++ = static_cast<char16_t>(((b & 0x1F) << 6) | (from[1] & 0x3F));
                from += 2;
            } else {
                const char32_t c = ((b & 0x07u) << 18) | ((from[1] & 0x3Fu) << 12) |
                                   ((from[2] & 0x3Fu) << 6) | (from[3] & 0x3Fu);
                *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                from += 4;
            }
        }
    }
    return to;
}

// Calls `lineEnd(position after the end)` for every LF and every CR not followed by LF
// among the units from `from` up to `to` of a text of `size` units.
template <typename Unit, typename LineEnd>
void forEachLineEnd(const Unit *units, std::size_t from, std::size_t to, std::size_t size,
                    LineEnd &&lineEnd)
{
    const auto at = [&](std::size_t i) {
        if (units[i] == Unit('\n') || (i + 1 == size || units[i + 1] != Unit('\n')))
            lineEnd(i + 1);
    };
    std::size_t i = from;
#if defined(__SSE2__)
    // Line ends are rare among the units: test sixteen bytes at a time.
    constexpr std::size_t PerBlock = 16 / sizeof(Unit);
    for (; i + PerBlock <= to; i += PerBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        __m128i ends;
        if constexpr (sizeof(Unit) == 1) {
            ends = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')));
        } else {
            ends = _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16('\n')),
                                _mm_cmpeq_epi16(block, _mm_set1_epi16('\r')));
        }
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
        while (mask != 0) {
            const auto bit = static_cast<unsigned>(std::countr_zero(mask));
            at(i + bit / sizeof(Unit));
            mask &= mask - 1;
            if constexpr (sizeof(Unit) == 2)
                mask &= mask - 1; // the unit's second byte
        }
    }
#endif
    for (; i < to; ++i) {
        if (units[i] == Unit('\n') || units[i] == Unit('\r'))
            at(i);
    }
}

// Takes the units in pieces of this size, so that a check made along the way finds them
// still in the processor's caches.
constexpr std::size_t PieceBytes = 128 * 1024;

} // namespace

namespace {

// A text's units taken as they are.
struct NoCheck
{
    template <typename Unit> static std::size_t partStart(const Unit *, std::size_t, std::size_t at)
    {
        return at;
    }
    template <typename Unit>
    std::size_t operator()(const Unit *, std::size_t, std::size_t, std::size_t to) const
    {
        return to;
    }
    void join(const NoCheck &) {}
};

// Bytes checked as UTF-8 along the way. A piece ends after an ASCII byte, which no
// character runs across: the whole is valid exactly when every piece is.
struct Utf8Check
{
    bool valid = true;

    static std::size_t afterAscii(const char *units, std::size_t size, std::size_t at)
    {
        while (at < size && static_cast<unsigned char>(units[at - 1]) >= 0x80)
            ++at;
        return at;
    }
    static std::size_t partStart(const char *units, std::size_t size, std::size_t at)
    {
        return afterAscii(units, size, at);
    }
    std::size_t operator()(const char *units, std::size_t size, std::size_t from, std::size_t to)
    {
        to = afterAscii(units, size, to);
        if (valid)
            valid = IsValidUtf8(QByteArrayView(units + from, static_cast<qsizetype>(to - from)));
        return to;
    }
    void join(const Utf8Check &later) { valid = valid && later.valid; }
};

// A text at least this long is cut into lines by two threads, each taking one half.
constexpr std::size_t HalvedBytes = std::size_t(8) << 20;

// Writes after `out` the end of every line that ends among the units from `from` up to
// `to` (a place the check may start a piece at), piece by piece; returns the new end.
template <typename Unit, typename Offset, typename Check>
Offset *writeLineEnds(const Unit *units, std::size_t size, std::size_t from, std::size_t to,
                      Offset *out, Check &check)
{
    while (from < to) {
        const std::size_t end =
            check(units, size, from, std::min(to, from + PieceBytes / sizeof(Unit)));
        forEachLineEnd(units, from, end, size,
                       [&](std::size_t lineEnd) { *out++ = Offset(lineEnd); });
        from = end;
    }
    return out;
}

} // namespace

template <typename Unit, typename Check>
LineStarts LineStarts::build(const Unit *units, std::size_t size, Check &check)
{
    LineStarts starts;
    const bool tail = size > 0 && units[size - 1] != Unit('\n') && units[size - 1] != Unit('\r');
    const auto fill = [&](auto offset) {
        using Offset = decltype(offset);
        // Room for the most lines the text can hold, one a unit, filled in one pass; only
        // the entries written take memory, and the rest is given back after.
        auto table = std::make_shared<LargeBuffer>((size + 2) * sizeof(Offset));
        Offset *const first = reinterpret_cast<Offset *>(table->data());
        Offset *out = first;
        *out++ = 0;
        // A long text in two halves at once, the second half's line ends written where
        // the first half's cannot reach (it holds at most one line a unit), then moved
        // up behind them.
        const std::size_t half =
            size * sizeof(Unit) >= HalvedBytes ? Check::partStart(units, size, size / 2) : size;
        Check later;
        Offset *const laterFirst = first + 1 + half;
        Offset *laterEnd = laterFirst;
        std::thread laterHalf;
        if (half < size) {
            try {
                laterHalf = std::thread(
                    [&] { laterEnd = writeLineEnds(units, size, half, size, laterFirst, later); });
            } catch (const std::system_error &) {
                laterEnd = writeLineEnds(units, size, half, size, laterFirst, later);
            }
        }
        out = writeLineEnds(units, size, 0, half, out, check);
        if (laterHalf.joinable())
            laterHalf.join();
        check.join(later);
        out = std::copy(laterFirst, laterEnd, out); // forwards: never past what it reads
        if (tail)
            *out++ = Offset(size);
        const auto entries = static_cast<std::size_t>(out - first);
        starts.m_count = entries - 1;
        table->shrink(entries * sizeof(Offset));
        starts.m_table = std::move(table);
        return reinterpret_cast<const Offset *>(starts.m_table->data());
    };
    if (size <= UINT32_MAX)
        starts.m_narrow = fill(std::uint32_t(0));
    else
        starts.m_wide = fill(std::uint64_t(0));
    return starts;
}

LineStarts LineStarts::ofCheckingUtf8(const char *units, std::size_t size, bool &validUtf8)
{
    Utf8Check check;
    LineStarts starts = build(units, size, check);
    validUtf8 = check.valid;
    return starts;
}

std::size_t LineStarts::lineAt(std::size_t offset) const
{
    if (m_count == 0)
        return 0;
    // The last line whose start is not past the offset.
    const auto find = [&](const auto *table) {
        return static_cast<std::size_t>(std::upper_bound(table + 1, table + m_count, offset) -
                                        (table + 1));
    };
    return m_narrow ? find(m_narrow) : find(m_wide);
}

LineStarts LineStarts::of(const char *units, std::size_t size)
{
    NoCheck check;
    return build(units, size, check);
}

LineStarts LineStarts::of(const char16_t *units, std::size_t size)
{
    NoCheck check;
    return build(units, size, check);
}

QString decodeCp949(QByteArrayView bytes)
{
    // Every CP949 character is at least one byte and one UTF-16 unit.
    QString out(bytes.size() + static_cast<qsizetype>(WidenSlack), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    const auto *from = reinterpret_cast<const unsigned char *>(bytes.data());
    char16_t *const to = decodeCp949Into(from, from + bytes.size(), begin, begin + bytes.size());
    out.truncate(to - begin);
    out.squeeze();
    return out;
}

DayLogText DayLogText::fromBytes(QByteArray &&bytes)
{
    auto owned = std::make_shared<const QByteArray>(std::move(bytes));
    const QByteArrayView view(*owned);
    return fromBytes(view, std::move(owned));
}

DayLogText DayLogText::fromBytes(QByteArrayView view, std::shared_ptr<const void> owner)
{
    DayLogText log;
    // Valid UTF-8 (not starting with a second byte-order mark, which the whole-text
    // decoder would drop) and CP949 decode line by line to exactly what decoding the
    // whole text gives, since their line-end bytes never stand inside a character. The
    // bytes are checked as UTF-8 in the same pass that cuts them into lines.
    const auto keepBytes = [&](QByteArrayView bytes, LineStarts starts, Storage storage) {
        log.m_owner = std::move(owner);
        log.m_bytes = bytes;
        log.m_storage = storage;
        log.m_starts = std::move(starts);
    };
    const auto decodeWhole = [&](QString text) {
        log.m_text = std::move(text);
        log.m_storage = Storage::Decoded;
        log.m_starts = LineStarts::of(reinterpret_cast<const char16_t *>(log.m_text.constData()),
                                      static_cast<std::size_t>(log.m_text.size()));
    };
    const auto cutChecking = [](QByteArrayView bytes, bool &valid) {
        return LineStarts::ofCheckingUtf8(bytes.data(), static_cast<std::size_t>(bytes.size()),
                                          valid);
    };
    bool valid = false;
    if (startsWith(view, {0xEF, 0xBB, 0xBF})) {
        log.m_encoding = DayLogEncoding::Utf8Bom;
        const QByteArrayView rest = view.sliced(3);
        LineStarts starts = cutChecking(rest, valid);
        if (valid && !startsWith(rest, {0xEF, 0xBB, 0xBF}))
            keepBytes(rest, std::move(starts), Storage::Utf8Bytes);
        else
            decodeWhole(decodeWith(QStringConverter::Utf8, rest));
    } else if (startsWith(view, {0xFF, 0xFE})) {
        log.m_encoding = DayLogEncoding::Utf16LeBom;
        decodeWhole(decodeWith(QStringConverter::Utf16LE, view.sliced(2)));
    } else if (startsWith(view, {0xFE, 0xFF})) {
        log.m_encoding = DayLogEncoding::Utf16BeBom;
        decodeWhole(decodeWith(QStringConverter::Utf16BE, view.sliced(2)));
    } else {
        LineStarts starts = cutChecking(view, valid);
        log.m_encoding = valid ? DayLogEncoding::Utf8 : DayLogEncoding::Cp949;
        keepBytes(view, std::move(starts), valid ? Storage::Utf8Bytes : Storage::Cp949Bytes);
    }
    return log;
}

QStringView DayLogText::line(qsizetype index) const
{
    return lineHead(index, std::numeric_limits<qsizetype>::max());
}

QStringView DayLogText::lineHead(qsizetype index, qsizetype units) const
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (m_storage == Storage::Decoded) {
        const auto *text = reinterpret_cast<const char16_t *>(m_text.constData());
        m_starts.span(text, static_cast<std::size_t>(index), begin, end);
        return QStringView(text + begin, static_cast<qsizetype>(end - begin));
    }
    const std::size_t room = lineRoom(index);
    if (m_lineBuffer.size() < room)
        m_lineBuffer.resize(std::max<std::size_t>(room, 2 * m_lineBuffer.size()));
    char16_t *const out = m_lineBuffer.data();
    return QStringView(out, decodeLineHeadInto(index, units, out) - out);
}

char16_t *DayLogText::decodeBytes(std::size_t begin, std::size_t end, char16_t *out,
                                  qsizetype units) const
{
    const std::size_t size = end - begin;
    const auto *from = reinterpret_cast<const unsigned char *>(m_bytes.data()) + begin;
    const char16_t *const enough =
        out + std::min<std::size_t>(size, static_cast<std::size_t>(units));
    return m_storage == Storage::Utf8Bytes ? decodeValidUtf8Into(from, from + size, out, enough)
                                           : decodeCp949Into(from, from + size, out, enough);
}

std::size_t DayLogText::lineRoom(qsizetype index) const
{
    std::size_t begin = 0;
    std::size_t end = 0;
    m_starts.extent(static_cast<std::size_t>(index), begin, end);
    return end - begin + WidenSlack;
}

char16_t *DayLogText::decodeLineInto(qsizetype index, char16_t *out) const
{
    return decodeLineHeadInto(index, std::numeric_limits<qsizetype>::max(), out);
}

char16_t *DayLogText::decodeLineHeadInto(qsizetype index, qsizetype units, char16_t *out) const
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (m_storage == Storage::Decoded) {
        const auto *text = reinterpret_cast<const char16_t *>(m_text.constData());
        m_starts.span(text, static_cast<std::size_t>(index), begin, end);
        return std::copy(text + begin, text + end, out);
    }
    m_starts.span(m_bytes.data(), static_cast<std::size_t>(index), begin, end);
    return decodeBytes(begin, end, out, units);
}

std::size_t DayLogText::lineTextEnd(qsizetype index) const
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (m_storage == Storage::Decoded)
        m_starts.span(reinterpret_cast<const char16_t *>(m_text.constData()),
                      static_cast<std::size_t>(index), begin, end);
    else
        m_starts.span(m_bytes.data(), static_cast<std::size_t>(index), begin, end);
    return end;
}

char16_t *DayLogText::decodeLineFromInto(qsizetype index, std::size_t from, char16_t *out) const
{
    std::size_t begin = 0;
    std::size_t end = 0;
    m_starts.span(m_bytes.data(), static_cast<std::size_t>(index), begin, end);
    return decodeBytes(std::max(begin, std::min(from, end)), end, out,
                       std::numeric_limits<qsizetype>::max());
}

void DayLogText::prefetch(qsizetype index) const
{
    std::size_t begin = 0;
    std::size_t end = 0;
    m_starts.extent(static_cast<std::size_t>(index), begin, end);
    const char *from = m_storage == Storage::Decoded
                           ? reinterpret_cast<const char *>(m_text.constData() + begin)
                           : m_bytes.data() + begin;
    const std::size_t bytes =
        (end - begin) * (m_storage == Storage::Decoded ? sizeof(char16_t) : 1);
    PrefetchRangeForReading(from, bytes);
}

bool DayLogText::lastLineEnded() const
{
    // A CR or an LF ends a line in every encoding read here, UTF-16 included once decoded.
    const auto isLineEnd = [](char16_t unit) { return unit == u'\n' || unit == u'\r'; };
    if (m_storage == Storage::Decoded)
        return m_text.isEmpty() || isLineEnd(m_text.back().unicode());
    return m_bytes.isEmpty() || isLineEnd(static_cast<char16_t>(m_bytes.back()));
}

const QString &DayLogText::text() const
{
    if (m_storage == Storage::Utf8Bytes && m_text.isEmpty())
        m_text = decodeWith(QStringConverter::Utf8, m_bytes);
    else if (m_storage == Storage::Cp949Bytes && m_text.isEmpty())
        m_text = decodeCp949(m_bytes);
    return m_text;
}

} // namespace velmorant
