#pragma once

#include "replay/LogLinesView.h"

#include <QChar>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace velmorant {

// The time window of the grouping pass; both bounds are inclusive and compared at
// one-second resolution.
struct TimeWindow
{
    QTime from;
    QTime to;
};

// The window a replay starts with until the user changes it: 09:00:00 to 15:00:00.
inline TimeWindow DefaultTimeWindow()
{
    return {QTime(9, 0, 0), QTime(15, 0, 0)};
}

// One stock of the grouping: its code exactly as the log writes it, and the
// indices (0-based, into the day log) of its kept lines in file order. A line
// appears more than once when the filter names its code more than once.
struct StockLines
{
    QString title;
    std::vector<qsizetype> lines;
};

// The result of the grouping pass, counting and ordering: the stocks in the order
// their codes first occur among the kept lines, and the replay order.
struct StockGrouping
{
    // Never empty: with no kept line it holds one stock with an empty title and no
    // lines.
    std::vector<StockLines> stocks;
    // Line counts, in replay order after the ordering.
    std::vector<qint32> array_hoga_int;
    // array_hoga_no[n] is the index into `stocks` of the stock replayed n-th.
    std::vector<qsizetype> array_hoga_no;

    // The common row count of the replay: the length of the longest stock, at least 1.
    qsizetype rowCount() const;
    qsizetype stockCount() const { return static_cast<qsizetype>(stocks.size()); }
    // False when the time window and the filter kept no line at all.
    bool keptAnyLine() const;
};

// What the grouping pass reads while it runs. The window and the filter text are
// asked for again for every line, so a change made meanwhile (the pickers and the
// filter box of the window, while `pump` handles the user's input) applies to the
// lines read after it. `pump` is called where the window's message queue is pumped.
struct GroupingInputs
{
    std::function<TimeWindow()> timeWindow;
    std::function<QString()> filterText;
    std::function<void()> pump;
    // The locale's time separator, used to read a line's time.
    QChar timeSeparator = u':';
};

// The grouping pass over every line, then the counting and the ordering.
// Reads the lines only. Throws ReplayError (with the 1-based line number) when a line
// of two or more tokens has no readable time in its first token.
StockGrouping GroupStocks(const LogLinesView &lines, const GroupingInputs &inputs);

// The same for a window and a filter given once for the whole pass, with nothing to pump:
// the result of GroupStocks with inputs that always give these. A long log that decodes
// concurrently is read in two halves at once.
StockGrouping GroupStocksAtOnce(const LogLinesView &lines, const TimeWindow &window,
                                const QString &filterText, QChar timeSeparator);

// The grouping pass over lines a day log gained, from line `from` (0-based) up to `to`, into a
// grouping of its earlier lines: a line whose code has a stock joins it, other codes start stocks
// that take the replay positions after the last one. The replay order of the stocks already there
// does not change (a day being followed keeps its list), and array_hoga_int follows their new
// counts. Returns the indices into `stocks` of the stocks that got lines, new ones included. Throws
// ReplayError as GroupStocks does; the lines before the failing one stay grouped, and the order and
// counts take them in.
std::vector<qsizetype> GroupAddedLines(const LogLinesView &lines, qsizetype from, qsizetype to,
                                       const GroupingInputs &inputs, StockGrouping &grouping);

// The time stamp of a line as the grouping pass reads it (characters 2-3, 5-6 and 8-9 of
// its first token), or nothing when the line has no first token or no readable time there.
std::optional<QTime> LineTimeStamp(QStringView line, QChar timeSeparator);

// The ordering on its own: fills array_hoga_int and array_hoga_no from the stocks'
// line counts, by exchanges that also swap equal counts, calling `pump` after every
// exchange.
void OrderStocks(StockGrouping &grouping, const std::function<void()> &pump);

} // namespace velmorant
