/*
 * Builds the failure sentences the window shows: line and step failures put the replay error's
 * line number before the text KoreanReason gives for its cause, and the server, memory and
 * following texts are fixed or passed through.
 */
#include "app/shell/FailureTexts.h"

#include "logrecords/RecordErrorText.h"
#include "replay/ReplayError.h"
#include "server/ServerError.h"

using namespace Qt::StringLiterals;

namespace velmorant {

QString LineFailureText(const ReplayError &error)
{
    return u"%1번째 줄: %2"_s.arg(QString::number(error.lineNumber()), KoreanReason(error.cause()));
}

QString StepFailureText(const ReplayError &error)
{
    return u"%1번째 줄을 읽을 수 없어 그 앞 단계에 멈췄습니다: %2"_s.arg(
        QString::number(error.lineNumber()), KoreanReason(error.cause()));
}

QString ServerFailureText(const ServerError &error)
{
    // Passed through unchanged, so any wording comes from ServerError itself.
    return error.message();
}

QString NoMemoryText()
{
    return u"메모리가 부족하여 작업을 마칠 수 없습니다."_s;
}

QString FollowingStoppedText(const QString &failure)
{
    return u"따라가기를 멈췄습니다: "_s + failure;
}

} // namespace velmorant
