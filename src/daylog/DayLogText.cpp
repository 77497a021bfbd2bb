#include "daylog/DayLogText.h"

#include <QStringDecoder>
#include <QSysInfo>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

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

struct IconvDeleter
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// CP949 as lookup tables, filled once from iconv's own mapping: a large log then costs
// one table look-up per character instead of iconv's per-sequence work.
class Cp949Table
{
public:
    static constexpr char16_t Invalid = 0xFFFF; // no character (a noncharacter, never mapped)
    static constexpr char16_t Lead = 0xFFFE;    // the first byte of a two-byte character

    static const Cp949Table &instance()
    {
        static const Cp949Table table;
        return table;
    }

    char16_t single(unsigned char byte) const { return m_single[byte]; }
    char16_t pair(unsigned char lead, unsigned char trail) const
    {
        return m_pairs[static_cast<std::size_t>(lead) * 256 + trail];
    }

private:
    Cp949Table() : m_pairs(256 * 256, Invalid)
    {
        for (int b = 0; b < 256; ++b)
            m_single[b] = b < 0x80 ? char16_t(b) : Invalid;

        // UTF-16 in the host's byte order, so a converted unit is read as it lies.
        const char *utf16Host =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
        iconv_t raw = iconv_open(utf16Host, "CP949");
        if (raw == reinterpret_cast<iconv_t>(-1))
            return; // no CP949 here: everything past ASCII decodes as U+FFFD
        std::unique_ptr<void, IconvDeleter> cd(raw);

        for (int b = 0x80; b < 256; ++b) {
            const char bytes[1] = {char(b)};
            int error = 0;
            const char16_t unit = convert(raw, bytes, 1, &error);
            m_single[b] = unit != Invalid ? unit : (error == EINVAL ? Lead : Invalid);
        }
        for (int lead = 0x80; lead < 256; ++lead) {
            if (m_single[lead] != Lead)
                continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char bytes[2] = {char(lead), char(trail)};
                m_pairs[static_cast<std::size_t>(lead) * 256 + trail] =
                    convert(raw, bytes, 2, nullptr);
            }
        }
    }

    // The one UTF-16 unit that exactly these bytes make, or Invalid.
    static char16_t convert(iconv_t cd, const char *bytes, size_t size, int *error)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char16_t out[2] = {};
        char *in = const_cast<char *>(bytes);
        size_t inLeft = size;
        char *outPtr = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof(out);
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (error)
            *error = rc == static_cast<size_t>(-1) ? errno : 0;
        const bool oneUnit = outLeft == sizeof(out) - sizeof(char16_t);
        return rc != static_cast<size_t>(-1) && inLeft == 0 && oneUnit ? out[0] : Invalid;
    }

    char16_t m_single[256];
    std::vector<char16_t> m_pairs;
};

} // namespace

QString decodeCp949(QByteArrayView bytes)
{
    const Cp949Table &table = Cp949Table::instance();
    // Every CP949 character is at least one byte and one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *to = begin;
    const auto *from = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = from + bytes.size();
    while (from < end) {
        const unsigned char b = *from;
        if (b < 0x80) {
            *to++ = b;
            ++from;
            continue;
        }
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
        *to++ = single == Cp949Table::Invalid || single == Cp949Table::Lead ? ReplacementCharacter
                                                                            : single;
        ++from;
    }
    out.truncate(to - begin);
    out.squeeze();
    return out;
}

DayLogText DayLogText::fromBytes(QByteArray &&bytes)
{
    DayLogText log;
    {
        QByteArray raw = std::move(bytes);
        const QByteArrayView view(raw);
        if (startsWith(view, {0xEF, 0xBB, 0xBF})) {
            log.m_encoding = DayLogEncoding::Utf8Bom;
            log.m_text = decodeWith(QStringConverter::Utf8, view.sliced(3));
        } else if (startsWith(view, {0xFF, 0xFE})) {
            log.m_encoding = DayLogEncoding::Utf16LeBom;
            log.m_text = decodeWith(QStringConverter::Utf16LE, view.sliced(2));
        } else if (startsWith(view, {0xFE, 0xFF})) {
            log.m_encoding = DayLogEncoding::Utf16BeBom;
            log.m_text = decodeWith(QStringConverter::Utf16BE, view.sliced(2));
        } else {
            // Checking first spares a CP949 log a whole failed UTF-8 decode.
            if (view.isValidUtf8()) {
                log.m_encoding = DayLogEncoding::Utf8;
                log.m_text = decodeWith(QStringConverter::Utf8, view);
            } else {
                log.m_encoding = DayLogEncoding::Cp949;
                log.m_text = decodeCp949(view);
            }
        }
    } // the raw bytes are released here, before the line table is built
    log.splitLines();
    return log;
}

void DayLogText::splitLines()
{
    m_lines.clear();
    const char16_t *const begin = reinterpret_cast<const char16_t *>(m_text.constData());
    const qsizetype size = m_text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = begin[i];
        if (c == u'\r' || c == u'\n') {
            m_lines.push_back({start, i - start});
            if (c == u'\r' && i + 1 < size && begin[i + 1] == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < size)
        m_lines.push_back({start, size - start});
    m_lines.shrink_to_fit();
}

} // namespace velmorant
