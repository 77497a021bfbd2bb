// The user's netrc file (~/.netrc), read by the program itself rather than by libcurl, so that
// the program knows every password it may send and can keep each one out of its messages.
#pragma once

#include "server/ServerSettings.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace velmorant {

struct NetrcLogin
{
    QString login;
    QString password;
};

// In a netrc text: the first entry for host (letter case ignored; "default" stands for every
// host) whose login is user, or with user empty the first entry for host at all. Tokens are
// separated by blanks or line ends; a token may be quoted ("a b", with \" \\ \n \r \t); a
// line that starts with '#' is a comment and a macdef runs to the next empty line.
std::optional<NetrcLogin> findNetrcLogin(QByteArrayView netrcText, const QString &host,
                                         const QString &user);

// The same in the user's netrc file: $HOME/.netrc (on Windows also $HOME/_netrc). Only a
// regular file of at most 1 MiB is read, without waiting: anything else counts as no file.
std::optional<NetrcLogin> findUserNetrcLogin(const QString &host, const QString &user);

// The login the client sends: the settings' user and password; without a password, the user's
// netrc entry for the host, for the settings' user when one is given.
struct FtpLogin
{
    QString user;
    QString password;
};
FtpLogin loginFor(const ServerSettings &settings);

} // namespace velmorant
