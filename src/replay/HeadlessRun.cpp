/*
 * Runs a replay without a window: HeadlessControl adapts the fixed settings and the caller's work
 * to the replay loop's control interface, and RunHeadless groups the lines first, then replays
 * them. A ReplayError from either pass becomes a LineFailed result carrying the error's line
 * number and reason. A Stopped outcome from the loop becomes Stopped; otherwise the result stays
 * Completed.
 */
#include "replay/HeadlessRun.h"

#include "replay/ReplayError.h"
#include "replay/ReplayLoop.h"

namespace velmorant {

namespace {

// The replay's surroundings without a window: the stop flag is the stock limit's and the
// work's, the title name and the limit are the settings'.
class HeadlessControl final : public ReplayControl
{
public:
    HeadlessControl(const HeadlessSettings &settings, HeadlessWork &work)
        : m_settings(settings), m_work(work)
    {
    }

    // Either source ends the run. setStopRequested(false) clears only the loop's own flag, never
    // the work's wish to stop.
    bool stopRequested() override { return m_stop || m_work.wantsToStop(); }
    void setStopRequested(bool stop) override { m_stop = stop; }
    qint32 stockLimit() override { return m_settings.stockLimit; }
    QString selectedFileName() override { return m_settings.chartName; }
    // With no window there is no event loop to pump, so this does nothing.
    void pumpLineHead() override {}
    void afterLine() override { m_work.afterLine(); }
    void betweenStocks() override { m_work.betweenStocks(); }
    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_work.stockStarting(order, stock);
    }

private:
    // References: the settings and the work must outlive the control, which only lives for one
    // ReplayHeadless call.
    const HeadlessSettings &m_settings;
    HeadlessWork &m_work;
    bool m_stop = false;
};

HeadlessResult lineFailed(const ReplayError &error)
{
    HeadlessResult result;
    result.status = HeadlessResult::Status::LineFailed;
    result.lineNumber = error.lineNumber();
    result.reason = error.reason();
    return result;
}

} // namespace

StockGrouping GroupHeadless(const LogLinesView &lines, const HeadlessSettings &settings)
{
    return GroupStocksAtOnce(lines, settings.window, settings.codes, settings.format.timeSeparator);
}

HeadlessResult ReplayHeadless(const LogLinesView &lines, const StockGrouping &grouping,
                              const HeadlessSettings &settings, Chart &chart, HeadlessWork &work)
{
    HeadlessControl control(settings, work);
    try {
        // Defaults to Completed; only a Stopped outcome from the loop changes the status.
        HeadlessResult result;
        if (RunReplayLoop(lines, grouping, chart, control, settings.format) ==
            ReplayOutcome::Stopped)
            result.status = HeadlessResult::Status::Stopped;
        return result;
    } catch (const ReplayError &error) {
        return lineFailed(error);
    }
}

HeadlessResult RunHeadless(const LogLinesView &lines, const HeadlessSettings &settings,
                           Chart &chart, HeadlessWork &work)
{
    // Declared outside the try so it outlives it; a grouping failure returns before anything is
    // drawn on the chart.
    StockGrouping grouping;
    try {
        grouping = GroupHeadless(lines, settings);
    } catch (const ReplayError &error) {
        return lineFailed(error);
    }
    return ReplayHeadless(lines, grouping, settings, chart, work);
}

} // namespace velmorant
