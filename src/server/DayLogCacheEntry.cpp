#include "server/DayLogCacheEntry.h"

#include "server/ContentChecksum.h"

#include <QIODevice>
#include <QtEndian>
#include <limits>
#include <new>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

// Layout, integers little-endian:
//   magic (8) | key size u32 | key | modified i64 | content size i64 | checksum u64 | content
// The checksum covers everything before it and the content.
constexpr QByteArrayView Magic("VVDLOG01");
constexpr qsizetype MaxKeySize = 64 * 1024;
constexpr qsizetype ChecksumSize = 8;

template <typename T> void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T> T littleEndianAt(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// Everything before the checksum.
QByteArray fieldsOf(const QByteArray &key, qint64 modified, qint64 contentSize)
{
    QByteArray fields;
    fields.reserve(Magic.size() + 4 + key.size() + 16);
    fields.append(Magic);
    appendLittleEndian<quint32>(fields, static_cast<quint32>(key.size()));
    fields.append(key);
    appendLittleEndian<qint64>(fields, modified);
    appendLittleEndian<qint64>(fields, contentSize);
    return fields;
}

quint64 checksumOf(const QByteArray &fields, QByteArrayView content)
{
    ContentChecksum checksum;
    checksum.add(fields);
    checksum.add(content);
    return checksum.value();
}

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
    QByteArray header = fieldsOf(key, log.modified, log.bytes.size());
    appendLittleEndian<quint64>(header, checksumOf(header, log.bytes));
    return file.write(header) == header.size() && file.write(log.bytes) == log.bytes.size();
}

ReadCacheEntry readCacheEntry(QIODevice &file, qint64 fileSize, const QByteArray &key)
{
    const qsizetype fixedBefore = Magic.size() + 4;
    QByteArray start(fixedBefore, Qt::Uninitialized);
    if (!readExactly(file, start.data(), fixedBefore) || !start.startsWith(Magic))
        return {std::nullopt, u"캐시 파일 형식이 아님"_s};
    const quint32 keySize = littleEndianAt<quint32>(start, Magic.size());
    if (keySize > MaxKeySize)
        return {std::nullopt, u"캐시 파일 형식이 아님"_s};

    const qsizetype rest = static_cast<qsizetype>(keySize) + 16 + ChecksumSize;
    QByteArray header = start + QByteArray(rest, Qt::Uninitialized);
    if (!readExactly(file, header.data() + fixedBefore, rest))
        return {std::nullopt, u"잘린 파일"_s};
    if (QByteArrayView(header).sliced(fixedBefore, keySize) != key)
        return {std::nullopt, u"다른 로그의 사본"_s};
    const qsizetype afterKey = fixedBefore + keySize;
    const qint64 modified = littleEndianAt<qint64>(header, afterKey);
    const qint64 contentSize = littleEndianAt<qint64>(header, afterKey + 8);
    const quint64 checksum = littleEndianAt<quint64>(header, afterKey + 16);
    if (contentSize < 0 || contentSize != fileSize - header.size() ||
        contentSize > std::numeric_limits<qsizetype>::max())
        return {std::nullopt, u"크기가 맞지 않음"_s};

    CachedDayLog log;
    log.modified = modified;
    log.bytes = QByteArray(static_cast<qsizetype>(contentSize), Qt::Uninitialized);
    if (!readExactly(file, log.bytes.data(), contentSize))
        return {std::nullopt, u"잘린 파일"_s};
    header.chop(ChecksumSize);
    if (checksumOf(header, log.bytes) != checksum)
        return {std::nullopt, u"체크섬 불일치"_s};
    return {std::move(log), {}};
}

} // namespace velmorant
