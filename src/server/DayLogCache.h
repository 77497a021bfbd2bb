// The day logs kept on disk after a fetch, so that the next fetch of the same log asks the
// server only for what it has not brought yet.
#pragma once

#include "daylog/DayLogNames.h"
#include "server/DayLogCacheEntry.h"
#include "server/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace velmorant {

// Which day log an entry holds: the server (host and port), the log folder and the name as
// listed.
struct DayLogCacheKey
{
    QString host;
    int port = 0;
    QString folder;
    DayLogName name;

    static DayLogCacheKey of(const ServerSettings &settings, const DayLogName &name);
    // The identity written into the entry. None of its parts can hold a line end (the
    // connection checks refuse them), so the parts stand on lines of their own.
    QByteArray identity() const;
    // The day log's name across fetches and restarts: the SHA-256 of the identity, in hex. It
    // names the cache's entry and whatever else the viewer keeps about the day log (its marks),
    // so no name from the server ever reaches a path.
    QString hashName() const;
    // The entry's file name: the hash name and the entry suffix.
    QString fileName() const;
};

// The cache folder and its entries, one file per day log. The folder is the user's alone
// (CheckOwnerOnly: owned by the user, granting nothing to anyone else, not a link; made 0700
// on Unix) and so is every entry (made 0600); a folder or an entry that is not is removed and
// made again. An entry is written to a temporary file and renamed into place once it is
// complete, and its checksum is checked whenever it is read: neither a crash nor a full disk
// leaves a half entry that is later trusted. (The checksum is what makes that so, not a
// flush to the disk before the rename, which would cost more than many a transfer.) The
// entries together stay within maxBytes: the least recently used go first.
//
// Nothing here throws for the disk: a cache that cannot be read or written is a fetch that
// goes to the server, and the reason goes to the note (a line on standard error for the
// programs).
class DayLogCache
{
public:
    using Note = std::function<void(const QString &)>;

    DayLogCache(QString folder, qint64 maxBytes, Note note);
    // Waits for a store still being written.
    ~DayLogCache();
    DayLogCache(const DayLogCache &) = delete;
    DayLogCache &operator=(const DayLogCache &) = delete;

    // From now on a store writes its entry on a thread of its own, and the fetch that brought
    // the log goes on meanwhile: a day log's worth of disk writes is otherwise a wait the user
    // sees before the first stock. Every other call, and the end of this cache, first waits
    // for that write (and gives its note), so the cache reads as if it had been made in place.
    void setStoresInBackground(bool inBackground) { m_storesInBackground = inBackground; }

    // The entry of the key, checked whole; it becomes the most recently used. An entry that
    // fails its check is removed, with a note. Its bytes get room for at least reserve bytes.
    std::optional<CachedDayLog> find(const DayLogCacheKey &key, qint64 reserve = 0);
    // Puts the log in place of the key's entry, then drops the least recently used entries
    // until the cache is within its bound. A log larger than the bound alone is not kept.
    void store(const DayLogCacheKey &key, const CachedDayLog &log);
    // Removes the key's entry, if any.
    void remove(const DayLogCacheKey &key);

    const QString &folder() const { return m_folder; }

    static constexpr char EntrySuffix[] = ".entry";
    static constexpr char PartSuffix[] = ".part"; // an entry being written
    static constexpr char LockName[] = "cache.lock";

private:
    // Makes the folder safe to use, once; false (with a note) when it cannot be.
    bool ready();
    QString entryPath(const DayLogCacheKey &key) const;
    // The entry written and the cache tidied; the note it calls for, if any. Touches no member
    // but the folder and the bound, so that it can run on another thread.
    std::optional<QString> write(const DayLogCacheKey &key, const CachedDayLog &log) const;
    // Under the lock: leftovers of writers that never finished, then the oldest entries.
    void tidy(const QString &keptName) const;
    // Waits for the store being written in the background, if any, and gives its note.
    void finishStore();

    QString m_folder;
    qint64 m_maxBytes;
    Note m_note;
    std::optional<bool> m_ready;
    bool m_storesInBackground = false;
    std::future<std::optional<QString>> m_pendingStore;
};

// The cache the settings ask for, in dayLogCacheFolder(); none with cache=off.
std::unique_ptr<DayLogCache> dayLogCacheFor(const ServerSettings &settings, DayLogCache::Note note);

} // namespace velmorant
