// Settings files that point the log server access at a test server.
#pragma once

#include "FtpTestServer.h"

#include <QMap>
#include <QString>
#include <sys/types.h>

namespace velmorant::testsupport {

// The [server] values that reach the server: host, port, user, password and folder.
QMap<QString, QString> settingsValuesFor(const FtpTestServer &server);

// Writes a [server] group of these values, each quoted, with the given file mode (readable
// by its owner alone unless told otherwise). Throws std::runtime_error when it cannot.
void writeSettingsFile(const QString &path, const QMap<QString, QString> &values,
                       mode_t mode = 0600);

} // namespace velmorant::testsupport
