#include "server/DayLogCache.h"

#include "platform/OwnerOnly.h"
#include "platform/UserFolders.h"
#include "server/FtpUrl.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>
#include <utility>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

// A writer that holds the lock longer than this has died without taking it away (on another
// machine, say, where its process cannot be looked up).
constexpr int StaleLockMs = 10 * 60 * 1000;
// How long a fetch waits for another program's write (a day log of a gigabyte, at worst).
constexpr int LockWaitMs = 20 * 1000;
// The entry's header besides the identity: magic, sizes, time and checksum.
constexpr qint64 HeaderBytes = 8 + 4 + 8 + 8 + 8;

constexpr QFileDevice::Permissions OwnerReadWrite =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerAll = OwnerReadWrite | QFileDevice::ExeOwner;

// Owned by the user and granted to no one else: only then is what the cache holds the user's
// own. The cache makes its folder 0700 and its entries 0600.
bool ownerOnly(const QString &path)
{
    return CheckOwnerOnly(path.toStdString()) == PathOwnership::OwnerOnly;
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString quoted(const DayLogName &name)
{
    return u'"' + printableName(name.shown) + u'"';
}

} // namespace

DayLogCacheKey DayLogCacheKey::of(const ServerSettings &settings, const DayLogName &name)
{
    return DayLogCacheKey{settings.host, settings.port, settings.folder, name};
}

QByteArray DayLogCacheKey::identity() const
{
    return "ftp\n" + host.toUtf8() + '\n' + QByteArray::number(port) + '\n' + folder.toUtf8() +
           '\n' + name.raw;
}

QString DayLogCacheKey::hashName() const
{
    const QByteArray hash = QCryptographicHash::hash(identity(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex());
}

QString DayLogCacheKey::fileName() const
{
    return hashName() + QLatin1StringView(DayLogCache::EntrySuffix);
}

DayLogCache::DayLogCache(QString folder, qint64 maxBytes, Note note)
    : m_folder(std::move(folder)), m_maxBytes(maxBytes), m_note(std::move(note))
{
}

DayLogCache::~DayLogCache()
{
    try {
        finishStore();
    } catch (...) { // a note that failed in its turn has nowhere left to go
    }
}

void DayLogCache::finishStore()
{
    if (!m_pendingStore.valid())
        return;
    const std::optional<QString> note = m_pendingStore.get();
    if (note)
        m_note(*note);
}

std::unique_ptr<DayLogCache> dayLogCacheFor(const ServerSettings &settings, DayLogCache::Note note)
{
    if (!settings.cacheEnabled)
        return nullptr;
    return std::make_unique<DayLogCache>(dayLogCacheFolder(), settings.cacheBytes(),
                                         std::move(note));
}

bool DayLogCache::ready()
{
    if (m_ready)
        return *m_ready;
    m_ready = false;
    if (m_folder.isEmpty()) {
        m_note(u"로그 캐시 폴더를 정할 수 없어 캐시 없이 서버에서 받습니다."_s);
        return false;
    }
    const QFileInfo info(m_folder);
    if (info.exists() || info.isSymLink()) {
        if (!ownerOnly(m_folder) || !info.isDir()) {
            // Someone else's folder or access, or not a folder of its own: nothing in it is
            // trusted.
            const bool removed = info.isDir() && !info.isSymLink()
                                     ? QDir(m_folder).removeRecursively()
                                     : QFile::remove(m_folder);
            if (!removed) {
                m_note(u"로그 캐시 폴더 %1 이(가) 본인 소유의 본인 전용 폴더(0700)가 아닌데 지울 "
                       u"수 없어 캐시 없이 서버에서 받습니다."_s.arg(shownPath(m_folder)));
                return false;
            }
            m_note(u"로그 캐시 폴더 %1 이(가) 본인 소유의 본인 전용 폴더(0700)가 아니어서 지우고 "
                   u"새로 만듭니다."_s.arg(shownPath(m_folder)));
        }
    }
    if (!QFileInfo(m_folder).isDir()) {
        const QFileInfo where(m_folder);
        const bool made = QDir().mkpath(where.absolutePath()) &&
                          QDir(where.absolutePath()).mkdir(where.fileName(), OwnerAll);
        if (!made || !ownerOnly(m_folder)) {
            m_note(u"로그 캐시 폴더 %1 을(를) 만들 수 없어 캐시 없이 서버에서 받습니다."_s.arg(
                shownPath(m_folder)));
            return false;
        }
    }
    m_ready = true;
    return true;
}

QString DayLogCache::entryPath(const DayLogCacheKey &key) const
{
    return m_folder + u'/' + key.fileName();
}

std::optional<CachedDayLog> DayLogCache::find(const DayLogCacheKey &key, qint64 reserve)
{
    finishStore();
    if (!ready())
        return std::nullopt;
    const QString path = entryPath(key);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!ownerOnly(path) || !info.isFile()) {
        QFile::remove(path);
        m_note(u"로그 캐시에 있는 %1 의 사본이 본인 소유의 본인 전용 파일(0600)이 아니어서 "
               u"지우고 서버에서 받습니다."_s.arg(quoted(key.name)));
        return std::nullopt;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_note(u"로그 캐시에 있는 %1 의 사본을 읽을 수 없어 서버에서 받습니다: %2"_s.arg(
            quoted(key.name), file.errorString()));
        return std::nullopt;
    }
    ReadCacheEntry read = readCacheEntry(file, file.size(), key.identity(), reserve);
    if (!read.log) {
        file.close();
        QFile::remove(path);
        m_note(u"로그 캐시에 있는 %1 의 사본이 손상되어(%2) 지우고 서버에서 다시 받습니다."_s.arg(
            quoted(key.name), read.problem));
        return std::nullopt;
    }
    // The time of the last use, which decides what goes when the cache is full.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return std::move(read.log);
}

void DayLogCache::store(const DayLogCacheKey &key, const CachedDayLog &log)
{
    finishStore();
    if (!ready())
        return;
    if (!m_storesInBackground) {
        if (const std::optional<QString> note = write(key, log))
            m_note(*note);
        return;
    }
    // The bytes are shared, not copied: neither side changes them.
    m_pendingStore = std::async(std::launch::async, [this, key, log] { return write(key, log); });
}

std::optional<QString> DayLogCache::write(const DayLogCacheKey &key, const CachedDayLog &log) const
{
    const qint64 entryBytes = HeaderBytes + key.identity().size() + log.bytes.size();
    if (entryBytes > m_maxBytes) {
        QFile::remove(entryPath(key));
        return u"%1 은(는) 로그 캐시 한도 cache_mb (%2 MB)보다 커서 캐시에 두지 않습니다."_s.arg(
            quoted(key.name), QString::number(m_maxBytes / (1024 * 1024)));
    }

    QLockFile lock(m_folder + u'/' + QLatin1StringView(LockName));
    lock.setStaleLockTime(StaleLockMs);
    if (!lock.tryLock(LockWaitMs)) {
        return u"로그 캐시 %1 을(를) 다른 프로그램이 쓰고 있어 %2 을(를) 캐시에 두지 "
               u"않았습니다."_s.arg(shownPath(m_folder), quoted(key.name));
    }
    const QString path = entryPath(key);
    QTemporaryFile file(m_folder + u"/XXXXXX"_s + QLatin1StringView(PartSuffix));
    bool written = file.open() && file.setPermissions(OwnerReadWrite) &&
                   writeCacheEntry(file, key.identity(), log) && file.flush();
    if (written) {
        // Qt renames only onto a free name; a reader meanwhile finds no entry and fetches.
        QFile::remove(path);
        written = file.rename(path);
    }
    if (!written) {
        // the temporary file goes with its object
        return u"%1 을(를) 로그 캐시 %2 에 쓰지 못했습니다: %3"_s.arg(
            quoted(key.name), shownPath(m_folder), file.errorString());
    }
    file.setAutoRemove(false); // it is the entry now
    tidy(key.fileName());
    return std::nullopt;
}

void DayLogCache::remove(const DayLogCacheKey &key)
{
    finishStore();
    if (ready())
        QFile::remove(entryPath(key));
}

void DayLogCache::tidy(const QString &keptName) const
{
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Time | QDir::Reversed); // least recently used first
    QFileInfoList entries;
    qint64 total = 0;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (name.startsWith(QLatin1StringView(LockName)))
            continue;
        if (!name.endsWith(QLatin1StringView(EntrySuffix)) || file.isSymLink()) {
            // A writer that never got to its rename; every writer holds the lock we hold.
            QFile::remove(file.filePath());
            continue;
        }
        entries.append(file);
        total += file.size();
    }
    for (const QFileInfo &entry : entries) {
        if (total <= m_maxBytes)
            break;
        if (entry.fileName() != keptName && QFile::remove(entry.filePath()))
            total -= entry.size();
    }
}

} // namespace velmorant
