#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "replay/Chart.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QString>

namespace velmorant {

// What the replay asks of its surroundings while it runs: the window (stop flag,
// pause button, stock limit box, check boxes, file list) or a headless run.
class StockStepper;

class ReplayControl
{
public:
    virtual ~ReplayControl() = default;

    // The stop flag (Listbreak): read at the head of every row, set by the stock
    // limit, cleared after the last stock of a complete run.
    virtual bool stopRequested() = 0;
    virtual void setStopRequested(bool stop) = 0;

    // The stock limit, read at the start of every stock: 0 for none; L above 0 lets
    // the stocks at positions 0 to L - 1 play; a negative value stops at once.
    virtual qint32 stockLimit() = 0;

    // The selected day log's name: the chart title at the start of every stock, and
    // the name the title rule of a line writes.
    virtual QString selectedFileName() = 0;

    // The two message pumps at the head of every row, right after the stop check.
    virtual void pumpLineHead() = 0;
    // Told when a row's line has added a step to the chart, with the values it was plotted
    // from; right after the plot, before the row's afterLine.
    virtual void stepPlotted(const LineValues &values) { Q_UNUSED(values); }
    // After every row: one pump, then holding for as long as the replay is paused.
    virtual void afterLine() = 0;
    // After a stock's last row, before its chart is cleared (screenshot, pause notice).
    virtual void betweenStocks() = 0;

    // Told when the stock at replay position `order` starts, before its title is set.
    virtual void stockStarting(qsizetype order, const StockLines &stock)
    {
        Q_UNUSED(order);
        Q_UNUSED(stock);
    }

    // The stepper of the stock being replayed, from its first row until its chart is cleared,
    // null after it. It moves only during afterLine(), and a move there moves the replay: the
    // rows go on from the line after the step it then shows.
    virtual void steppingStock(StockStepper *stepper) { Q_UNUSED(stepper); }
};

enum class ReplayOutcome {
    Completed, // every stock replayed; the chart is cleared and its title empty
    Stopped,   // the stop flag was found set at a row head; the chart keeps that stock
};

// Replays the grouped stocks onto the chart: for every stock in replay order (as
// array_hoga_no names them, so the grouping must be ordered) and
// every row of the common row count, the stop check, the pumps, the line head
// zeroing, both readers and PlotLine. The line values start fresh.
// Throws ReplayError, carrying the 1-based day-log line number, when a line fails to
// read or plot; the chart then keeps what the failing stock had drawn.
//
// Rows past a stock's last line read as empty text. An empty row plots nothing and
// leaves the line values and the title exactly as the previous empty row left them,
// so a run of them is done as one: the first empty row runs in full (stop check,
// pumps, readers, plot, pump and pause hold). Each further row would only repeat its
// stop check and pump a queue that had no time to fill, so they reduce to one more
// stop check. A stop or pause asked for at the first empty row's pumps therefore takes
// effect just as it would row by row, and a stock's tail of empty rows costs the same
// whether it is one row or a million.
ReplayOutcome RunReplayLoop(const LogLinesView &lines, const StockGrouping &grouping, Chart &chart,
                            ReplayControl &control, const NumberFormat &format);

} // namespace velmorant
