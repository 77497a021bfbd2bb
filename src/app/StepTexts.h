// The texts of stepping through a stock.
#pragma once

#include "logrecords/RecordErrorText.h"
#include "replay/ReplayError.h"

#include <QString>

namespace velmorant::steptexts {

// A line that could not be stepped onto: its 1-based day-log line number and the reason, in
// the words a failed run uses.
inline QString lineFailed(const ReplayError &error)
{
    return QStringLiteral("%1번째 줄을 읽을 수 없어 그 앞 단계에 멈췄습니다: %2")
        .arg(QString::number(error.lineNumber()), KoreanReason(error.cause()));
}

} // namespace velmorant::steptexts
