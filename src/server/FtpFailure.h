#pragma once

#include "server/FtpOperation.h"
#include "server/ServerError.h"

#include <QString>
#include <chrono>
#include <curl/curl.h>

namespace velmorant {

// What is known about a failed FTP operation when its message is written.
struct FtpFailure
{
    FtpOperation operation = FtpOperation::Login;
    CURLcode code = CURLE_OK;
    bool stalled = false;  // ended by the stall watch, not by libcurl
    bool loggedIn = false; // the failure came after the login
    QString address;       // host:port
    QString folder;
    QString name;          // the file of a fetch
    QString lastCommand;   // the verb of the last command sent ("CWD")
    int lastReplyCode = 0; // the code of the server's last reply (421), 0 before any
    QString errorReply;    // the last reply with a 4xx/5xx code, as a message may show it
    QString detail;        // libcurl's text, passwords removed: for standard error only
    qint64 received = 0;
    qint64 limitBytes = -1; // the transfer's limit, when it had one
    int limitMb = 0;        // the fetch limit of the settings
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds stallTimeout{0};
};

// The user's message for a failure, in Korean and naming the server; the server's own reply
// is quoted where it says why, libcurl's English text never.
QString ftpFailureMessage(const FtpFailure &failure);

// The error to throw: that message, with libcurl's text as its detail (none for a server's
// refusal, which libcurl would call a timeout).
ServerError ftpFailureError(const FtpFailure &failure);

// A day log whose announced size is over the fetch limit (in MiB), refused before its transfer.
QString fetchSizeOverLimitMessage(const QString &address, const QString &name, qint64 announced,
                                  int limitMb);

// A transfer that ended normally with fewer bytes than the server announced.
QString shortFetchMessage(const QString &address, const QString &name, qint64 received,
                          qint64 announced);

} // namespace velmorant
