#pragma once

#include "platform/UserFolders.h" // where the settings file lies: settingsPath()

#include <QString>

namespace velmorant {

// Where and how to reach the log server, and how much of what it sends is kept. Read from the
// settings file (see loadServerSettings) or filled in by a caller.
struct ServerSettings
{
    QString host;
    int port = 21;
    QString user;     // empty: taken from the netrc file when it has one for the host
    QString password; // empty: taken from the netrc file when it has one for the host
    QString folder = QStringLiteral("/HDD1/velmorant_log");
    // The largest day log a fetch takes, in MiB (1 MiB = 1,048,576 bytes): about three times
    // a day log of a million lines.
    int maxFetchMb = DefaultMaxFetchMb;

    // The day-log cache: kept unless the settings say cache=off, within cacheMb MiB.
    bool cacheEnabled = true;
    int cacheMb = DefaultCacheMb;

    // How often the window asks the server for what a followed day log has added, in seconds.
    int followSeconds = DefaultFollowSeconds;

    // "host:port", for messages.
    QString address() const;
    qint64 maxFetchBytes() const { return qint64(maxFetchMb) * 1024 * 1024; }
    qint64 cacheBytes() const { return qint64(cacheMb) * 1024 * 1024; }

    static constexpr int DefaultMaxFetchMb = 1024;
    static constexpr int MaxMaxFetchMb = 1024 * 1024; // 1 TiB
    static constexpr int DefaultCacheMb = 4096;
    static constexpr int MaxCacheMb = 1024 * 1024; // 1 TiB
    static constexpr int DefaultFollowSeconds = 5;
    static constexpr int MaxFollowSeconds = 3600;
};

// Reads the [server] group of an INI file: host (required), port (21), user, password, folder
// ("/HDD1/velmorant_log"), max_fetch_mb (1024), cache ("on" or "off", on by default), cache_mb
// (4096) and follow_seconds (5). The file is only read, never written. A file holding a
// password must be the user's alone (CheckOwnerOnly): owned by the user, granting nothing to
// group or others, and not a link. Throws ServerError with a message that names the file.
ServerSettings loadServerSettings(const QString &path);

// loadServerSettings(settingsPath()).
ServerSettings loadServerSettings();

} // namespace velmorant
