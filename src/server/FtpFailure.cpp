/*
 * Turns a failed FTP operation into the user's Korean message and the ServerError to throw.
 * ftpFailureMessage tries its cases in a fixed order: the server's refusal (421), stalls and
 * timeouts, particular libcurl codes, a lost connection, then the last command sent to tell which
 * step failed (login, folder change, file, listing), and finally a general message. withReply
 * appends the server's last error reply where that reply says why. Two separate messages cover a
 * size over the fetch limit refused before a transfer and a transfer shorter than announced;
 * FtpClient throws those itself.
 */
#include "server/FtpFailure.h"

#include "server/FtpUrl.h"

#include <initializer_list>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

constexpr int ServiceNotAvailable = 421; // the server refuses and closes the connection

QString seconds(std::chrono::milliseconds duration)
{
    // Example: 15000 ms gives "15", 2500 ms gives "2.5", and 12345 ms gives "12.3" (three
    // significant digits).
    const double value = static_cast<double>(duration.count()) / 1000.0;
    return QString::number(value, 'g', 3);
}

// A 421: the server answered, refused and closed the connection. libcurl reports it as a
// timeout.
bool refusedByTheServer(const FtpFailure &failure)
{
    // Only when the stall watch did not end the operation; a stalled one gets the stall message
    // instead.
    return !failure.stalled && failure.lastReplyCode == ServiceNotAvailable;
}

QString withReply(const QString &message, const FtpFailure &failure)
{
    // Without a 4xx/5xx reply on record, the message goes out unchanged.
    if (failure.errorReply.isEmpty())
        return message;
    return message + u" (서버 응답: %1)"_s.arg(failure.errorReply);
}

bool sentAny(const FtpFailure &failure, std::initializer_list<QStringView> verbs)
{
    for (QStringView verb : verbs) {
        // An exact match: lastCommand holds only the upper-case verb.
        if (failure.lastCommand == verb)
            return true;
    }
    return false;
}

// A connection that closed or broke while the operation was under way.
bool connectionLost(CURLcode code)
{
    switch (code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
        return true;
    default:
        return false;
    }
}

QString lostMessage(const FtpFailure &f)
{
    // Login falls out of the switch to the general connecting message below.
    switch (f.operation) {
    case FtpOperation::FileState:
    case FtpOperation::Fetch:
        return u"로그 서버 %1 에서 로그 파일 \"%2\" 을(를) 받는 중 연결이 끊겼습니다 "
               u"(%3 바이트 받음)."_s.arg(f.address, printableName(f.name))
                   .arg(f.received);
    case FtpOperation::List:
        return u"로그 서버 %1 에서 로그 폴더 %2 의 목록을 받는 중 연결이 끊겼습니다."_s.arg(
            f.address, printableName(f.folder));
    case FtpOperation::Login:
        break;
    }
    return u"로그 서버 %1 에 접속하는 중 연결이 끊겼습니다."_s.arg(f.address);
}

constexpr double MiB = 1024.0 * 1024.0;

QString overLimitMessage(const FtpFailure &f)
{
    if (f.operation == FtpOperation::List) {
        // The listing's limit is the transfer's own: maxListingBytes of 64 MiB shows as 64.
        return u"로그 서버 %1 의 로그 폴더 %2 목록이 한도 %3 MB 를 넘어 받기를 멈췄습니다."_s
            .arg(f.address, printableName(f.folder))
            .arg(static_cast<double>(f.limitBytes) / MiB);
    }
    // Shows the settings' limit, not limitBytes, because a fetch from an offset runs with its
    // limit reduced by that offset.
    return u"로그 서버 %1 의 로그 파일 \"%2\" 이(가) 받기 한도 %3 MB 를 넘어 받기를 "
           u"멈췄습니다. 한도는 서버 설정 파일의 max_fetch_mb 로 바꿀 수 있습니다."_s
               .arg(f.address, printableName(f.name))
               .arg(f.limitMb);
}

} // namespace

QString fetchSizeOverLimitMessage(const QString &address, const QString &name, qint64 announced,
                                  int limitMb)
{
    // The announced size is shown in MiB to one decimal: 3670016 bytes shows as 3.5.
    return u"로그 서버 %1 의 로그 파일 \"%2\" 은(는) 크기가 %3 MB 로 받기 한도 %4 MB 를 넘어 "
           u"받지 않았습니다. 한도는 서버 설정 파일의 max_fetch_mb 로 바꿀 수 있습니다."_s
               .arg(address, printableName(name))
               .arg(QString::number(static_cast<double>(announced) / MiB, 'f', 1))
               .arg(limitMb);
}

QString shortFetchMessage(const QString &address, const QString &name, qint64 received,
                          qint64 announced)
{
    return u"로그 서버 %1 에서 받은 로그 파일 \"%2\" 이(가) 서버가 알린 크기보다 짧아 쓰지 "
           u"않습니다 (%3 바이트 받음, 서버가 알린 크기 %4 바이트). 전송이 중간에 끊긴 것으로 "
           u"보입니다."_s.arg(address, printableName(name))
               .arg(received)
               .arg(announced);
}

QString ftpFailureMessage(const FtpFailure &f)
{
    const QString server = f.address;
    // Checked before the timeout branch; otherwise a 421, which libcurl reports as a timeout,
    // would read as a server that does not answer.
    if (refusedByTheServer(f)) {
        return withReply(u"로그 서버 %1 이(가) 요청을 거절하고 연결을 끊었습니다."_s.arg(server),
                         f);
    }
    if (f.stalled || f.code == CURLE_OPERATION_TIMEDOUT) {
        // Before the login, the connect limit (connection, greeting and login together) is what
        // ran out.
        if (!f.loggedIn) {
            return u"로그 서버 %1 이(가) 응답하지 않습니다: %2초 안에 접속과 로그인을 마치지 "
                   u"못했습니다."_s.arg(server, seconds(f.connectTimeout));
        }
        return u"로그 서버 %1 이(가) 응답하지 않습니다: %2초 동안 받은 데이터가 없어 "
               u"중단했습니다."_s.arg(server, seconds(f.stallTimeout));
    }
    switch (f.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"로그 서버 %1 의 주소를 찾을 수 없습니다. 서버 설정의 host 를 확인해 "
               u"주세요."_s.arg(server);
    case CURLE_COULDNT_CONNECT:
        return u"로그 서버 %1 에 연결할 수 없습니다. 서버가 켜져 있는지, 주소와 포트가 "
               u"맞는지 확인해 주세요."_s.arg(server);
    case CURLE_LOGIN_DENIED:
        return withReply(u"로그 서버 %1 에 로그인할 수 없습니다. 사용자 이름과 비밀번호를 "
                         u"확인해 주세요."_s.arg(server),
                         f);
    // The session reports this code when its receive step refused bytes over the transfer's limit.
    case CURLE_FILESIZE_EXCEEDED:
        return overLimitMessage(f);
    case CURLE_OUT_OF_MEMORY:
        return u"로그 서버 %1 에서 받은 데이터를 담을 메모리가 부족합니다."_s.arg(server);
    case CURLE_WEIRD_SERVER_REPLY:
        return withReply(u"로그 서버 %1 의 응답을 FTP 응답으로 이해할 수 없습니다."_s.arg(server),
                         f);
    default:
        break;
    }
    // Reached only when no particular code above matched.
    if (connectionLost(f.code))
        return lostMessage(f);
    // The last command was a login step, so this is a refused login even when libcurl's code is
    // not LOGIN_DENIED.
    if (sentAny(f, {u"USER", u"PASS", u"ACCT"})) {
        return withReply(u"로그 서버 %1 에 로그인할 수 없습니다. 사용자 이름과 비밀번호를 "
                         u"확인해 주세요."_s.arg(server),
                         f);
    }
    if (sentAny(f, {u"CWD"})) {
        return withReply(u"로그 서버 %1 에서 로그 폴더 %2 (으)로 이동할 수 없습니다."_s.arg(
                             server, printableName(f.folder)),
                         f);
    }
    // A missing file, or a refusal of SIZE or RETR, during a file operation.
    if ((f.operation == FtpOperation::Fetch || f.operation == FtpOperation::FileState) &&
        (f.code == CURLE_REMOTE_FILE_NOT_FOUND || sentAny(f, {u"SIZE", u"RETR"}))) {
        return withReply(u"로그 서버 %1 에서 로그 파일 \"%2\" 을(를) 받을 수 없습니다."_s.arg(
                             server, printableName(f.name)),
                         f);
    }
    if (f.operation == FtpOperation::List && sentAny(f, {u"NLST"})) {
        return withReply(u"로그 서버 %1 에서 로그 폴더 %2 의 목록을 받을 수 없습니다."_s.arg(
                             server, printableName(f.folder)),
                         f);
    }
    // No case above matched: only the server's reply, if any, tells more.
    return withReply(u"로그 서버 %1 과(와) 통신하지 못했습니다."_s.arg(server), f);
}

ServerError ftpFailureError(const FtpFailure &failure)
{
    // libcurl's account of a refusal would claim a timeout; the message quotes the server's
    // own reply instead.
    if (refusedByTheServer(failure))
        return ServerError(ftpFailureMessage(failure));
    // libcurl's text goes with the error as its detail, kept apart from the user's message.
    return ServerError(ftpFailureMessage(failure), failure.detail);
}

} // namespace velmorant
