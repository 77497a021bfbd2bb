#pragma once

#include "server/FtpOperation.h"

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
    QString name;        // the file of a fetch
    QString lastCommand; // the verb of the last command sent ("CWD")
    QString errorReply;  // the last reply with a 4xx/5xx code, password removed
    QString detail;      // libcurl's error text, password removed
    qint64 received = 0;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds stallTimeout{0};
};

// The user's message for a failure, in Korean.
QString ftpFailureMessage(const FtpFailure &failure);

} // namespace velmorant
