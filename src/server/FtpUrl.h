#pragma once

#include "daylog/DayLogNames.h"
#include "server/FtpOperation.h"
#include "server/ServerSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmorant {

// Refuses a log file name that could not be sent as one FTP argument: empty, or
// holding CR, LF, NUL or '/'. Throws ServerError before anything is sent.
void checkLogFileName(const QString &name);
// The same for a listed name, by its bytes.
void checkLogFileName(const DayLogName &name);

// Refuses connection values that would break the FTP commands or the URL: a host
// that is not a plain host name or IP address, a port outside 1-65535, and CR, LF
// or NUL in the user name, the password or the folder. The password is never shown.
void checkConnectionValues(const ServerSettings &settings);

// URLs for libcurl. Every path segment is percent-escaped, so names reach the
// server exactly as given; credentials are never part of a URL. An absolute folder
// starts with "%2F", so one CWD goes to it from the root rather than from the
// login folder.
QByteArray serverRootUrl(const ServerSettings &settings);                      // ftp://host:port/
QByteArray logFolderUrl(const ServerSettings &settings);                       // .../folder/
QByteArray logFileUrl(const ServerSettings &settings, const QString &name);    // .../folder/name
QByteArray logFileUrl(const ServerSettings &settings, const DayLogName &name); // by its bytes

// The URL of one operation of the client: the root to log in, the folder to list, the file to
// fetch.
QByteArray operationUrl(const ServerSettings &settings, FtpOperation operation,
                        const DayLogName &name = {});

// Percent-escapes bytes for one segment of a URL path (everything but letters, digits and
// "-._~"). The one escaping of every URL the client builds.
QByteArray escapeUrlSegment(QByteArrayView bytes);

// A name as it may be shown in a message: control characters written as \r, \n,
// \0 or \xNN.
QString printableName(const QString &name);

} // namespace velmorant
