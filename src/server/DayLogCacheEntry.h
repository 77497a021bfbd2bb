// The file of one day-log cache entry: a header that names the entry and the server's
// modification time, the day log's bytes, and a checksum of all of it at the end, so that
// both writing and reading take the bytes in one pass.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QIODevice;

namespace velmorant {

// One day log as the cache keeps it. Its size on the server is the size of its bytes.
struct CachedDayLog
{
    QByteArray bytes;
    qint64 modified = -1; // the server's MDTM for these bytes, seconds since 1970 UTC
};

// Writes the entry for key (the identity of the day log, compared again when it is read).
// False when the device does not take every byte.
bool writeCacheEntry(QIODevice &file, const QByteArray &key, const CachedDayLog &log);

struct ReadCacheEntry
{
    std::optional<CachedDayLog> log; // set when the entry is whole and is the key's
    QString problem;                 // otherwise, what is wrong with it (for a message)
};

// Reads an entry from the start of file, whose size is fileSize: refused unless it is an
// entry of this key, of exactly the size its header gives, whose checksum holds. The bytes
// get room for at least reserve bytes, so a caller that appends to them need not move them.
ReadCacheEntry readCacheEntry(QIODevice &file, qint64 fileSize, const QByteArray &key,
                              qint64 reserve = 0);

} // namespace velmorant
