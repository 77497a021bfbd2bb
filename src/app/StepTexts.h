// The texts of stepping through a stock.
#pragma once

#include <QString>

namespace velmorant::steptexts {

// A line that could not be stepped onto: its 1-based day-log line number and the reason.
inline QString lineFailed(qsizetype lineNumber, const QString &reason)
{
    return QStringLiteral("%1번째 줄을 읽을 수 없어 그 앞 단계에 멈췄습니다: %2")
        .arg(lineNumber)
        .arg(reason);
}

} // namespace velmorant::steptexts
