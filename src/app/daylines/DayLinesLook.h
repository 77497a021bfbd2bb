// The colours and face of the engine's words in the window: the day's lines and the search
// results read alike.
#pragma once

#include <QColor>
#include <QFont>

namespace velmorant::daylineslook {

// The line where the chart stands.
inline const QColor ShownBackground{0x1b, 0x5e, 0x82};
inline const QColor ShownText{0xff, 0xff, 0xff};
// A line no stock kept (the engine's own notices, lines outside the time window).
inline const QColor NoStockText{0x7a, 0x7a, 0x7a};
inline const QColor LineNumberText{0x9a, 0x9a, 0x9a};
// What the search found, within a line.
inline const QColor MatchBackground{0xe0, 0xb0, 0x20};
inline const QColor MatchText{0x10, 0x10, 0x10};
// Why an expression does not compile.
inline const QColor ErrorText{0xff, 0x70, 0x60};

// The log's text in a face whose letters stand in columns, Hangul included.
QFont LineFont();

} // namespace velmorant::daylineslook
