// The lines an engine writes about its own doings rather than a stock's values: an order
// sent, a fill, a warning. They carry the time stamp every line starts with, but a word
// where a line of a stock has its code, so a reader that groups by code passes them by.
#pragma once

#include "genlog/SeededRandom.h"

#include <QString>

namespace velmorant {

class StockDay;

// The notice about the stock `code` (at its values now), `seconds` after 09:00:00; the line
// without its line end replaces `line`.
void WriteEngineNotice(QString &line, double seconds, const QString &code, const StockDay &stock,
                       SeededRandom &random);

} // namespace velmorant
