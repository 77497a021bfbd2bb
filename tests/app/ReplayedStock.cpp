/*
 * Replays a hand-written day log through the real stock grouping and replay loop onto a real
 * chart, and records which log line drew each candle of the first stock. LogOfTexts lets the
 * QStringList be read as log lines. SourceRecorder is the ReplayControl the loop calls after each
 * line, between stocks and at each stock's start. It matches new chart points to their source
 * lines and hands the collected steps to the caller's callback when the first stock ends.
 * ReplayedSteps::lookup then turns those recorded sources into the step lookup the data box uses.
 */
#include "ReplayedStock.h"

#include "replay/ReplayLoop.h"
#include "replay/StockGrouping.h"

#include <QTime>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorant::testing {

namespace {

// Holds only a reference, so the QStringList must outlive every view built on it; here that list
// is ReplayFirstStock's own parameter.
struct LogOfTexts
{
    const QStringList &lines;
    qsizetype lineCount() const { return lines.size(); }
    QStringView line(qsizetype index) const { return lines[index]; }
};

// Notes which day-log line drew each new candle, and hands the full stock over at its end.
class SourceRecorder final : public ReplayControl
{
public:
    SourceRecorder(const QStringList &log, const Chart &chart,
                   const std::function<void(const ReplayedSteps &)> &atLastLine)
        : m_log(log), m_chart(chart), m_atLastLine(atLastLine)
    {
    }

    bool stopRequested() override { return m_stop; }
    void setStopRequested(bool stop) override { m_stop = stop; }
    qint32 stockLimit() override { return 1; }
    QString selectedFileName() override { return u"20261214.log"_s; }
    void pumpLineHead() override {}
    void afterLine() override
    {
        const qsizetype row = m_row++;
        if (m_chart.pointCount(Series::Series13) == std::ssize(m_steps.sources))
            return; // the row plotted nothing
        const qsizetype index = m_stock->lines[static_cast<std::size_t>(row)];
        m_steps.sources.push_back({m_stock->title, index + 1, m_log[index]});
    }
    // Only the stock with order 0 triggers the callback. m_called is set first, so
    // ReplayFirstStock can tell that the checks ran.
    void betweenStocks() override
    {
        if (m_stockOrder != 0)
            return;
        m_called = true;
        m_atLastLine(m_steps);
    }
    bool called() const { return m_called; }
    // Resets the row counter and the collected steps for each stock, so rows count from 0 and
    // sources never mix across stocks.
    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_stockOrder = order;
        m_stock = &stock;
        m_row = 0;
        m_steps = {};
    }

private:
    const QStringList &m_log;
    const Chart &m_chart;
    // A reference to the caller's function object; it stays valid only while ReplayFirstStock's
    // parameter does.
    const std::function<void(const ReplayedSteps &)> &m_atLastLine;
    bool m_stop = false;
    qsizetype m_stockOrder = 0;
    const StockLines *m_stock = nullptr;
    qsizetype m_row = 0;
    ReplayedSteps m_steps;
    bool m_called = false;
};

} // namespace

StepSourceLookup ReplayedSteps::lookup() const
{
    // The lambda captures a copy of the sources, so the lookup stays usable after the
    // ReplayedSteps is gone. A step outside 0..size-1 gives nullopt instead of reading out of
    // range.
    return [sources = sources](qsizetype step) -> std::optional<StepSource> {
        if (step < 0 || step >= std::ssize(sources))
            return std::nullopt;
        return sources[static_cast<std::size_t>(step)];
    };
}

void ReplayFirstStock(const QStringList &log, Chart &chart,
                      const std::function<void(const ReplayedSteps &)> &atLastLine)
{
    const LogOfTexts texts{log};
    GroupingInputs inputs;
    // Fixed grouping inputs: the default time window, an empty filter and a pump that does
    // nothing, so the grouping depends only on the log.
    inputs.timeWindow = [] { return DefaultTimeWindow(); };
    inputs.filterText = [] { return QString(); };
    inputs.pump = [] {};
    const StockGrouping grouping = GroupStocks(LogLinesView::ofAnyLog(texts), inputs);
    SourceRecorder recorder(log, chart, atLastLine);
    RunReplayLoop(LogLinesView::ofAnyLog(texts), grouping, chart, recorder, NumberFormat{});
    // The caller's checks live in the callback: a replay that never reached the stock's end
    // would pass them all unseen.
    if (!recorder.called())
        ADD_FAILURE() << "the first stock's last row was never reached; the checks did not run";
}

} // namespace velmorant::testing
