#include "replay/ReplayLoop.h"

#include "logrecords/LineValues.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/ScannedLine.h"
#include "replay/LinesAhead.h"
#include "replay/PlotLine.h"
#include "replay/ReplayError.h"
#include "replay/StockStepper.h"

namespace velmorant {

namespace {

// The chart state between two stocks, and before the first one.
void ResetChart(Chart &chart)
{
    chart.setEnabled(true);
    chart.setTitleText(QString());
    chart.clearAllSeries();
}

// Offers the stock's stepper to the surroundings for as long as the stock's rows run.
class OfferedStepper
{
public:
    OfferedStepper(ReplayControl &control, StockStepper &stepper) : m_control(control)
    {
        m_control.steppingStock(&stepper);
    }
    ~OfferedStepper() { m_control.steppingStock(nullptr); }
    OfferedStepper(const OfferedStepper &) = delete;
    OfferedStepper &operator=(const OfferedStepper &) = delete;

private:
    ReplayControl &m_control;
};

// The selected file name as the title rule of `line` writes it. Only a line that may rewrite
// the title reads it, so the others do without asking.
QString fileNameFor(const ScannedLine &line, ReplayControl &control)
{
    return line.mayRewriteTitle() ? control.selectedFileName() : QString();
}

} // namespace

ReplayOutcome RunReplayLoop(const LogLinesView &lines, const StockGrouping &grouping, Chart &chart,
                            ReplayControl &control, const NumberFormat &format)
{
    LinesAhead ahead(lines, grouping, format);
    LineValues carried; // run state: fresh for every run, carried from stock to stock
    chart.setEnabled(true);
    chart.setTitleText(QString());
    chart.setTitleVisible(true);
    chart.clearAllSeries();

    const qsizetype rowCount = grouping.rowCount();
    const qsizetype stocks = static_cast<qsizetype>(grouping.array_hoga_no.size());
    for (qsizetype n = 0; n < stocks; ++n) {
        const qsizetype column = grouping.array_hoga_no[static_cast<std::size_t>(n)];
        const StockLines &stock = grouping.stocks[static_cast<std::size_t>(column)];
        control.stockStarting(n, stock);
        const QString fileName = control.selectedFileName();
        chart.setTitleText(fileName);

        const qint32 limit = control.stockLimit();
        if (limit != 0 && limit <= n)
            control.setStopRequested(true);

        StockStepper stepper(lines, stock, fileName, carried, format, chart);
        stepper.setMovable(false);
        const OfferedStepper offered(control, stepper);
        // Rows [0, count) are the stock's lines; row `count` stands for the rows below its last
        // line, all as one: the first in full, then the stop check of the second (see
        // RunReplayLoop in the header).
        const qsizetype count = stepper.lineCount();
        const qsizetype emptyRows = rowCount - count;
        const qsizetype lastRow = emptyRows > 0 ? count : count - 1;
        qsizetype taken = 0; // the stock's lines taken from `ahead`
        for (qsizetype row = 0; row <= lastRow;) {
            if (control.stopRequested())
                return ReplayOutcome::Stopped;
            control.pumpLineHead();
            const qsizetype shownBefore = stepper.shownSteps();
            if (row == count) {
                stepper.readEmptyRow(control.selectedFileName());
            } else if (row == taken) {
                const LinesAhead::Line &line = ahead.next();
                ++taken;
                stepper.readLine(line.scanned, fileNameFor(line.scanned, control));
            } else { // read again after the user stepped back
                const ScannedLine line(lines.line(stock.lines[static_cast<std::size_t>(row)]));
                stepper.readLine(line, fileNameFor(line, control));
            }
            if (stepper.shownSteps() > shownBefore)
                control.stepPlotted(stepper.values());
            const qsizetype read = stepper.linesRead();
            stepper.setMovable(true);
            control.afterLine();
            stepper.setMovable(false);
            if (stepper.linesRead() == read) {
                ++row;
                continue;
            }
            // The user stepped while the replay held: on from the step shown, past the lines
            // read forward meanwhile.
            row = stepper.linesRead();
            for (; taken < row; ++taken)
                ahead.next();
        }
        if (emptyRows > 1 && control.stopRequested())
            return ReplayOutcome::Stopped;

        carried = stepper.values();
        control.betweenStocks();
        ResetChart(chart);
    }

    control.setStopRequested(false);
    return ReplayOutcome::Completed;
}

} // namespace velmorant
