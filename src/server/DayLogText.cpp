#include "DayLogText.h"

#include <QStringDecoder>
#include <QSysInfo>
#include <cerrno>
#include <iconv.h>
#include <memory>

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

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *failed)
{
    // Undecodable sequences come out as U+FFFD; hasError() says whether any did.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (failed)
        *failed = decoder.hasError();
    return text;
}

struct IconvDeleter
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

} // namespace

QString decodeCp949(QByteArrayView bytes)
{
    // UTF-16 in the host's byte order lands straight in the QString buffer.
    static const char *const utf16Host =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    iconv_t raw = iconv_open(utf16Host, "CP949");
    if (raw == reinterpret_cast<iconv_t>(-1))
        return QString(bytes.size(), QChar(ReplacementCharacter));
    std::unique_ptr<void, IconvDeleter> cd(raw);

    // Every CP949 character is at least one byte and at most one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *outPtr = reinterpret_cast<char *>(out.data());
    size_t outLeft = static_cast<size_t>(out.size()) * sizeof(char16_t);

    while (inLeft > 0) {
        size_t rc = iconv(raw, &in, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // An invalid or cut-off sequence: mark it and go on with the next byte.
            *reinterpret_cast<char16_t *>(outPtr) = ReplacementCharacter;
            outPtr += sizeof(char16_t);
            outLeft -= sizeof(char16_t);
            ++in;
            --inLeft;
            iconv(raw, nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // E2BIG cannot happen: the buffer holds one unit per input byte
        }
    }
    const qsizetype written =
        static_cast<qsizetype>((outPtr - reinterpret_cast<char *>(out.data())) / 2);
    out.truncate(written);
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
            log.m_text = decodeWith(QStringConverter::Utf8, view.sliced(3), nullptr);
        } else if (startsWith(view, {0xFF, 0xFE})) {
            log.m_encoding = DayLogEncoding::Utf16LeBom;
            log.m_text = decodeWith(QStringConverter::Utf16LE, view.sliced(2), nullptr);
        } else if (startsWith(view, {0xFE, 0xFF})) {
            log.m_encoding = DayLogEncoding::Utf16BeBom;
            log.m_text = decodeWith(QStringConverter::Utf16BE, view.sliced(2), nullptr);
        } else {
            bool notUtf8 = false;
            log.m_text = decodeWith(QStringConverter::Utf8, view, &notUtf8);
            log.m_encoding = DayLogEncoding::Utf8;
            if (notUtf8) {
                log.m_text = QString(); // drop the failed attempt before the second decode
                log.m_text = decodeCp949(view);
                log.m_encoding = DayLogEncoding::Cp949;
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
