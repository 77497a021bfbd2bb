#pragma once

#include "FtpTestServer.h"
#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <QStringList>
#include <chrono>

namespace velmorant::testsupport {

// Connection values for a test server, and timeouts short enough for tests.
inline ServerSettings settingsFor(const FtpTestServer &server)
{
    ServerSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.user = server.options().user;
    settings.password = server.options().password;
    settings.folder = server.logFolder();
    return settings;
}

// The text of each listed name, in the order given.
inline QStringList shownNames(const QList<DayLogName> &names)
{
    QStringList shown;
    for (const DayLogName &name : names)
        shown.append(name.shown);
    return shown;
}

inline FtpTimeouts shortTimeouts()
{
    using namespace std::chrono_literals;
    return FtpTimeouts{1500ms, 1500ms};
}

} // namespace velmorant::testsupport
