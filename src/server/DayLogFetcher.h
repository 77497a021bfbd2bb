// The fetch of a day log through the cache: the server is asked for the file's size and time
// (SIZE, MDTM), and only what the cache does not hold comes over the network.
#pragma once

#include "daylog/DayLogNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmorant {

class DayLogCache;
class FtpClient;
struct RemoteFileState;

enum class FetchWay {
    Cached,   // the cached copy as it was: nothing transferred
    NewBytes, // the cached copy and the bytes the server has added since
    Whole,    // the whole file
};

// Why a fetch brought the whole file.
enum class WholeFetchReason {
    None,         // it did not
    CacheOff,     // no cache in use
    NotCached,    // nothing cached for the name (or the cached copy failed its check)
    NoSizeOrTime, // the server answers SIZE or MDTM with nothing
    Smaller,      // the file is smaller than the cached copy
    Older,        // larger, but with an older time than the cached copy
    Rewritten,    // the same size with another time
    EndDiffers,   // larger, but what the cached copy ends with is not there any more
    RestRefused,  // the server will not start a transfer inside the file
};

struct FetchedDayLog
{
    QByteArray bytes; // byte for byte what a whole fetch brings
    FetchWay way = FetchWay::Whole;
    WholeFetchReason reason = WholeFetchReason::None;
    qint64 cachedBytes = 0;  // bytes taken from the cache
    qint64 networkBytes = 0; // bytes transferred for this fetch (file data, not commands)
};

// A day log fetched again by a caller that holds its earlier bytes.
struct DayLogUpdate
{
    FetchedDayLog fetched;
    // The day log still starts with the bytes held: only what follows them is new. Otherwise
    // it was rewritten, and all of it is to be read again.
    bool continues = false;
    qint64 heldBytes = 0;

    QByteArrayView added() const
    {
        return QByteArrayView(fetched.bytes).sliced(continues ? heldBytes : 0);
    }
};

class DayLogFetcher
{
public:
    // The client is the caller's, connected or not; without a cache every fetch is whole.
    DayLogFetcher(FtpClient &client, DayLogCache *cache);

    // The day log of the name in the client's log folder:
    // - the same size and time as the cached copy: the cached copy, nothing transferred;
    // - larger and not older: the new bytes only (REST at the cached size), after checking
    //   that the file still holds the cached copy's last EndCheckBytes (they come with them);
    // - anything else: the whole file.
    // The result is kept in the cache with the server's size and time. Throws ServerError as
    // FtpClient does; the fetch limit holds for a cached copy too.
    FetchedDayLog fetch(const DayLogName &name);

    // The same, for a caller that holds the day log's earlier bytes (following a log that
    // grows): the whole content and, when it continues them, the bytes added since.
    DayLogUpdate fetchAddedSince(const DayLogName &name, QByteArrayView held);

    static constexpr qint64 EndCheckBytes = 64 * 1024;

private:
    void keep(const DayLogName &name, const QByteArray &bytes, const RemoteFileState &state);

    FtpClient &m_client;
    DayLogCache *m_cache;
};

// One line for a person: how the fetch got the day log and how many bytes came over the
// network, such as "\"a.log\": 파일 전체를 받았습니다 (…)".
QString fetchSummary(const DayLogName &name, const FetchedDayLog &fetched);

} // namespace velmorant
