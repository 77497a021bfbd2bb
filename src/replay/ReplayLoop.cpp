#include "replay/ReplayLoop.h"

#include "logrecords/LineValues.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/ScannedLine.h"
#include "replay/LinesAhead.h"
#include "replay/PlotLine.h"
#include "replay/ReplayError.h"

namespace velmorant {

namespace {

class StockReplay
{
public:
    StockReplay(Chart &chart, ReplayControl &control, const NumberFormat &format)
        : m_chart(chart), m_control(control), m_format(format)
    {
    }

    void setTitle(const QString &title)
    {
        m_title = title;
        m_chart.setTitleText(m_title);
    }

    // The chart state between two stocks, and before the first one.
    void resetChart()
    {
        m_chart.setEnabled(true);
        setTitle(QString());
        m_chart.clearAllSeries();
    }

    // One row's reading and plotting, after its head. `lineNumber` names the line
    // in errors (0 for an empty row, which cannot fail).
    void readAndPlot(const ScannedLine &line, qsizetype lineNumber)
    {
        m_values.zeroLineHead();
        try {
            const QString before = m_title;
            ReadLine(line, m_control.selectedFileName(), m_title, m_values, m_format);
            if (m_title != before)
                m_chart.setTitleText(m_title);
            PlotLine(m_values, m_chart, m_format);
        } catch (const RecordError &error) {
            throw ReplayError(lineNumber, error);
        }
        if (AddsAStep(m_values))
            m_control.stepPlotted(m_values);
    }

private:
    Chart &m_chart;
    ReplayControl &m_control;
    const NumberFormat &m_format;
    LineValues m_values; // run state: fresh for every run
    QString m_title;     // the chart's title text, as this replay last set it
};

} // namespace

ReplayOutcome RunReplayLoop(const LogLinesView &lines, const StockGrouping &grouping, Chart &chart,
                            ReplayControl &control, const NumberFormat &format)
{
    StockReplay replay(chart, control, format);
    LinesAhead ahead(lines, grouping, format);
    const ScannedLine emptyRow;
    chart.setEnabled(true);
    replay.setTitle(QString());
    chart.setTitleVisible(true);
    chart.clearAllSeries();

    const qsizetype rowCount = grouping.rowCount();
    const qsizetype stocks = static_cast<qsizetype>(grouping.array_hoga_no.size());
    for (qsizetype n = 0; n < stocks; ++n) {
        const qsizetype column = grouping.array_hoga_no[static_cast<std::size_t>(n)];
        const StockLines &stock = grouping.stocks[static_cast<std::size_t>(column)];
        control.stockStarting(n, stock);
        replay.setTitle(control.selectedFileName());

        const qint32 limit = control.stockLimit();
        if (limit != 0 && limit <= n)
            control.setStopRequested(true);

        const std::size_t count = stock.lines.size();
        for (std::size_t k = 0; k < count; ++k) {
            if (control.stopRequested())
                return ReplayOutcome::Stopped;
            control.pumpLineHead();
            const LinesAhead::Line &line = ahead.next();
            replay.readAndPlot(line.scanned, line.index + 1);
            control.afterLine();
        }

        // The rows below the stock's last line, all as one: the first in full, then
        // the stop check of the second (see RunReplayLoop in the header).
        const qsizetype emptyRows = rowCount - static_cast<qsizetype>(stock.lines.size());
        if (emptyRows > 0) {
            if (control.stopRequested())
                return ReplayOutcome::Stopped;
            control.pumpLineHead();
            replay.readAndPlot(emptyRow, 0);
            control.afterLine();
            if (emptyRows > 1 && control.stopRequested())
                return ReplayOutcome::Stopped;
        }

        control.betweenStocks();
        replay.resetChart();
    }

    control.setStopRequested(false);
    return ReplayOutcome::Completed;
}

} // namespace velmorant
