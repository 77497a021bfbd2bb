// The text of one day-log line in the engine's layout, from a stock's values at its time.
#pragma once

#include <QString>

namespace velmorant {

class StockDay;

// `seconds` after 09:00:00; the line without its line end replaces `line`.
void WriteEngineLine(QString &line, double seconds, const QString &code, const StockDay &stock);

} // namespace velmorant
