/*
 * Writes and reads one cache entry in the layout below, in a single pass each way. writeCacheEntry
 * sums the header, then each content piece just before writing it, and appends the checksum.
 * readCacheEntry checks the magic, the key-size bound, the key and the declared size against the
 * file size, then sums each piece as it reads it. Both stop at the first short write or short
 * read.
 */
#include "server/DayLogCacheEntry.h"

#include "server/ContentChecksum.h"
#include "server/ReceiveBuffer.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <new>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

// Layout, integers little-endian:
//   magic (8) | key size u32 | key | modified i64 | content size i64 | content | checksum u64
// The checksum covers everything before it.
constexpr QByteArrayView Magic("VVDLOG02");
// Bounds the key size read from a file before it sizes the header buffer, so a damaged length
// field cannot ask for a huge allocation.
constexpr qsizetype MaxKeySize = 64 * 1024;
constexpr qsizetype ChecksumSize = 8;
// The bytes go in pieces small enough to be summed while the processor's cache still holds
// them.
constexpr qint64 Piece = 1024 * 1024;

template <typename T> void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T> T littleEndianAt(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

// Loops because read may return fewer bytes than asked; zero (end of file) or a negative result
// (error) gives false.
bool readExactly(QIODevice &file, char *into, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(into + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

bool writeCacheEntry(QIODevice &file, const QByteArray &key, const CachedDayLog &log)
{
    QByteArray header;
    // The 16 bytes are the modified time and content size that follow the key.
    header.reserve(Magic.size() + 4 + key.size() + 16);
    header.append(Magic);
    appendLittleEndian<quint32>(header, static_cast<quint32>(key.size()));
    header.append(key);
    appendLittleEndian<qint64>(header, log.modified);
    appendLittleEndian<qint64>(header, log.bytes.size());

    ContentChecksum checksum;
    checksum.add(header);
    if (file.write(header) != header.size())
        return false;
    const QByteArrayView bytes(log.bytes);
    // Example: 2.5 MiB of content goes out as pieces of 1 MiB, 1 MiB and 0.5 MiB, each summed in
    // the same order the reader sums them.
    for (qsizetype at = 0; at < bytes.size(); at += Piece) {
        const QByteArrayView piece = bytes.sliced(at, std::min<qint64>(Piece, bytes.size() - at));
        checksum.add(piece);
        if (file.write(piece.data(), piece.size()) != piece.size())
            return false;
    }
    QByteArray trailer;
    appendLittleEndian<quint64>(trailer, checksum.value());
    return file.write(trailer) == trailer.size();
}

ReadCacheEntry readCacheEntry(QIODevice &file, qint64 fileSize, const QByteArray &key,
                              qint64 reserve)
{
    const qsizetype fixedBefore = Magic.size() + 4;
    QByteArray header(fixedBefore, Qt::Uninitialized);
    if (!readExactly(file, header.data(), fixedBefore) || !header.startsWith(Magic))
        return {std::nullopt, u"캐시 파일 형식이 아님"_s};
    const quint32 keySize = littleEndianAt<quint32>(header, Magic.size());
    if (keySize > MaxKeySize)
        return {std::nullopt, u"캐시 파일 형식이 아님"_s};
    // Grows the buffer to the whole header (key, time and size), so header.size() below is the
    // full header length.
    header.resize(fixedBefore + keySize + 16);
    if (!readExactly(file, header.data() + fixedBefore, keySize + 16))
        return {std::nullopt, u"잘린 파일"_s};
    if (QByteArrayView(header).sliced(fixedBefore, keySize) != key)
        return {std::nullopt, u"다른 로그의 사본"_s};
    const qint64 modified = littleEndianAt<qint64>(header, fixedBefore + keySize);
    const qint64 contentSize = littleEndianAt<qint64>(header, fixedBefore + keySize + 8);
    // Example: a 20-byte key gives a header of 8+4+20+16 = 48 bytes, so a file of 1,000,056 bytes
    // must declare 1,000,000 bytes of content. The qsizetype bound keeps the casts below in range.
    if (contentSize < 0 || contentSize != fileSize - header.size() - ChecksumSize ||
        contentSize >= std::numeric_limits<qsizetype>::max())
        return {std::nullopt, u"크기가 맞지 않음"_s};

    ContentChecksum checksum;
    checksum.add(header);
    ReceiveBuffer content; // a day log's size: on large pages where the system has them
    content.reserve(std::max(contentSize, reserve));
    // An empty content makes this buffer zero bytes long, and the loop does not run.
    QByteArray piece(static_cast<qsizetype>(std::min(Piece, contentSize)), Qt::Uninitialized);
    for (qint64 left = contentSize; left > 0;) {
        const qsizetype size = static_cast<qsizetype>(std::min(Piece, left));
        if (!readExactly(file, piece.data(), size))
            return {std::nullopt, u"잘린 파일"_s};
        checksum.add(QByteArrayView(piece).first(size));
        content.append(piece.constData(), size);
        left -= size;
    }
    QByteArray trailer(ChecksumSize, Qt::Uninitialized);
    if (!readExactly(file, trailer.data(), ChecksumSize))
        return {std::nullopt, u"잘린 파일"_s};
    if (checksum.value() != littleEndianAt<quint64>(trailer, 0))
        return {std::nullopt, u"체크섬 불일치"_s};
    // The problem stays empty on success.
    return {CachedDayLog{content.take(), modified}, {}};
}

} // namespace velmorant
