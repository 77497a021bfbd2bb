// The names of the pictures of a replay's stocks, the same for the window and the renderer.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace velmorant {

// A name from the log server or a log line as one safe path component: no separators, no
// control characters, never "." or "..".
QString SafeFileNamePart(QStringView text);

// The picture of the stock at replay position `position`: the position with three digits
// at least, then the stock code as a safe path component, "000-934328.png"; with a step
// (counted from 1) the picture of that step of the stock, "000-934328-17.png".
QString StockPictureName(qsizetype position, QStringView stockCode,
                         std::optional<qsizetype> step = std::nullopt);

} // namespace velmorant
