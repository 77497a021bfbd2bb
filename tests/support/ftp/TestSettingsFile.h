// Settings files that point the log server access at a test server.
#pragma once

#include "FtpTestServer.h"

#include <QFileDevice>
#include <QMap>
#include <QString>

namespace velmorant::testsupport {

// The [server] values that reach the server: host, port, user, password and folder.
QMap<QString, QString> settingsValuesFor(const FtpTestServer &server);

// Writes a [server] group of these values, each quoted, with the given permissions (readable
// and writable by its owner alone unless told otherwise). Throws std::runtime_error when it cannot.
void writeSettingsFile(const QString &path, const QMap<QString, QString> &values,
                       QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner);

} // namespace velmorant::testsupport
