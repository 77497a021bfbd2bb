#include "server/FtpFailure.h"

#include "server/FtpUrl.h"

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

QString seconds(std::chrono::milliseconds duration)
{
    const double value = static_cast<double>(duration.count()) / 1000.0;
    return QString::number(value, 'g', 3);
}

QString withReply(const QString &message, const FtpFailure &failure)
{
    if (!failure.errorReply.isEmpty())
        return message + u" (서버 응답: %1)"_s.arg(failure.errorReply);
    if (!failure.detail.isEmpty())
        return message + u" (%1)"_s.arg(failure.detail);
    return message;
}

bool sentAny(const FtpFailure &failure, std::initializer_list<QStringView> verbs)
{
    for (QStringView verb : verbs) {
        if (failure.lastCommand == verb)
            return true;
    }
    return false;
}

} // namespace

QString ftpFailureMessage(const FtpFailure &f)
{
    const QString server = f.address;
    if (f.stalled || f.code == CURLE_OPERATION_TIMEDOUT) {
        if (!f.loggedIn) {
            return u"로그 서버 %1 이(가) 응답하지 않습니다: %2초 안에 접속과 로그인을 마치지 "
                   u"못했습니다."_s.arg(server, seconds(f.connectTimeout));
        }
        return u"로그 서버 %1 이(가) 응답하지 않습니다: %2초 동안 받은 데이터가 없어 "
               u"중단했습니다."_s.arg(server, seconds(f.stallTimeout));
    }
    switch (f.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"로그 서버 %1 의 주소를 찾을 수 없습니다. (%2)"_s.arg(server, f.detail);
    case CURLE_COULDNT_CONNECT:
        return u"로그 서버 %1 에 연결할 수 없습니다. (%2)"_s.arg(server, f.detail);
    case CURLE_LOGIN_DENIED:
        return withReply(u"로그 서버 %1 에 로그인할 수 없습니다. 사용자 이름과 비밀번호를 "
                         u"확인해 주세요."_s.arg(server),
                         f);
    case CURLE_OUT_OF_MEMORY:
        return u"로그 서버 %1 에서 받은 데이터를 담을 메모리가 부족합니다."_s.arg(server);
    case CURLE_PARTIAL_FILE:
        return u"로그 서버 %1 에서 로그 파일 \"%2\" 을(를) 받는 중 연결이 끊겼습니다 "
               u"(%3 바이트 받음)."_s.arg(server, printableName(f.name))
                   .arg(f.received);
    default:
        break;
    }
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
    if (f.operation == FtpOperation::Fetch &&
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
    QString message = u"로그 서버 %1 과(와) 통신하지 못했습니다: %2"_s.arg(server, f.detail);
    if (!f.errorReply.isEmpty())
        message += u" (서버 응답: %1)"_s.arg(f.errorReply);
    return message;
}

} // namespace velmorant
