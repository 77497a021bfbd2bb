#include "TestSettingsFile.h"

#include <QFile>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorant::testsupport {

// Builds the [server] values that point at a running FtpTestServer and writes them as a quoted INI
// group for the program under test to read.
QMap<QString, QString> settingsValuesFor(const FtpTestServer &server)
{
    // The port is the one the server reported at start, and the user, password and folder are the
    // ones it serves.
    return {{u"host"_s, u"127.0.0.1"_s},
            {u"port"_s, QString::number(server.port())},
            {u"user"_s, server.options().user},
            {u"password"_s, server.options().password},
            {u"folder"_s, server.logFolder()}};
}

void writeSettingsFile(const QString &path, const QMap<QString, QString> &values,
                       QFileDevice::Permissions permissions)
{
    QByteArray text = "[server]\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += it.key().toUtf8() + "=\"" + it.value().toUtf8() + "\"\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the settings file");
    file.close();
    // The permissions are set after close, once the file is complete, and a failure here also
    // throws.
    if (!QFile::setPermissions(path, permissions))
        throw std::runtime_error("cannot set the settings file's permissions");
}

} // namespace velmorant::testsupport
