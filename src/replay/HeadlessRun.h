// A replay without a window, for the command-line tools and the benchmarks: settings given
// once, nothing to pump, no pause; the caller's own work stock by stock and line by line.
#pragma once

#include "logrecords/NumberFormat.h"
#include "replay/Chart.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QString>
#include <QtGlobal>

namespace velmorant {

// What the window's controls give a run, fixed for the whole run.
struct HeadlessSettings
{
    TimeWindow window = DefaultTimeWindow();
    QString codes;         // the filter text
    qint32 stockLimit = 0; // 0: none
    QString chartName;     // the selected file name the chart title shows
    NumberFormat format;   // '.' and ':'
};

// What a headless run does besides the replay. Every hook does nothing unless overridden.
class HeadlessWork
{
public:
    virtual ~HeadlessWork() = default;

    // The stock at replay position `order` starts, before its title is set.
    virtual void stockStarting(qsizetype order, const StockLines &stock)
    {
        Q_UNUSED(order);
        Q_UNUSED(stock);
    }
    // After every row (one that plotted a step has grown the chart's candle count).
    virtual void afterLine() {}
    // After a stock's last row, before its chart is cleared.
    virtual void betweenStocks() {}
    // True once the work cannot go on (its output failed): the run ends at its next row
    // head, as a stop.
    virtual bool wantsToStop() { return false; }
};

struct HeadlessResult
{
    enum class Status {
        Completed,  // every stock replayed
        Stopped,    // at a row head: the stock limit was reached, or the work wanted to stop
        LineFailed, // a line did not read or plot; the chart keeps what its stock drew
    };
    Status status = Status::Completed;
    qsizetype lineNumber = 0; // for LineFailed: the 1-based day-log line
    QString reason;           // for LineFailed
};

// The grouping pass, counting and ordering with the settings' window and codes.
// Throws ReplayError for a line without a readable time.
StockGrouping GroupHeadless(const LogLinesView &lines, const HeadlessSettings &settings);

// Replays the grouped lines onto the chart with the settings' stock limit and chart name,
// calling the work's hooks as it goes.
HeadlessResult ReplayHeadless(const LogLinesView &lines, const StockGrouping &grouping,
                              const HeadlessSettings &settings, Chart &chart, HeadlessWork &work);

// Both in turn: a line that fails, in the grouping or in the replay, ends the run.
HeadlessResult RunHeadless(const LogLinesView &lines, const HeadlessSettings &settings,
                           Chart &chart, HeadlessWork &work);

} // namespace velmorant
