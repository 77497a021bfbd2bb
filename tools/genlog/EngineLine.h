// The text of one day-log line in the engine's layout, from a stock's values at its time.
#pragma once

#include <QString>

namespace velmorant {

class StockDay;

// `seconds` after 09:00:00; the line without its line end replaces `line`.
void WriteEngineLine(QString &line, double seconds, const QString &code, const StockDay &stock);

// The time stamp that starts every line, "[hh:mm:ss.mmm]", for `seconds` after 09:00:00.
QString EngineTimeStamp(double seconds);
// A price as the engine writes it, with thousands separators.
QString EnginePrice(int price);

} // namespace velmorant
