#include "export/ExportRun.h"

#include "export/PlottedStepCsv.h"
#include "export/StepChart.h"
#include "export/StepWriterThread.h"
#include "replay/ReplayError.h"
#include "replay/ReplayRunner.h"

namespace velmorant {

namespace {

// The replay's surroundings without a window: nothing to pump, no pause, and a row
// of CSV after every line that added a step (made on the writer's thread).
class ExportControl final : public ReplayControl
{
public:
    ExportControl(const ExportSettings &settings, const StepChart &chart, StepWriterThread &csv)
        : m_settings(settings), m_chart(chart), m_csv(csv)
    {
    }

    bool stopRequested() override { return m_stop; }
    void setStopRequested(bool stop) override { m_stop = stop; }
    qint32 stockLimit() override { return m_settings.stockLimit; }
    QString selectedFileName() override { return m_settings.chartName; }
    void pumpLineHead() override {}
    void betweenStocks() override {}

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_order = order;
        m_stock = stock.title;
        m_written = 0;
    }

    void afterLine() override
    {
        const qsizetype steps = m_chart.pointCount(Series::Series13);
        if (steps > m_written) {
            m_csv.add(m_order, m_stock, m_chart);
            m_written = steps;
        }
    }

private:
    const ExportSettings &m_settings;
    const StepChart &m_chart;
    StepWriterThread &m_csv;
    bool m_stop = false;
    qsizetype m_order = 0;
    QString m_stock;
    qsizetype m_written = 0;
};

} // namespace

ExportResult RunExport(const LogLinesView &lines, const ExportSettings &settings, CsvWriter &csv)
{
    PlottedStepCsv steps(csv);
    steps.writeHeader();

    GroupingInputs inputs;
    inputs.timeWindow = [&settings] { return settings.window; };
    inputs.filterText = [&settings] { return settings.codes; };
    inputs.timeSeparator = settings.format.timeSeparator;

    // Only the latest step is needed for its CSV row; the counts stay exact.
    StepChart chart;
    StepWriterThread writer(steps);
    ExportControl control(settings, chart, writer);
    try {
        const StockGrouping grouping = GroupStocks(lines, inputs);
        const ReplayOutcome outcome = RunReplay(lines, grouping, chart, control, settings.format);
        writer.finish();
        ExportResult result;
        result.status = outcome == ReplayOutcome::Completed ? ExportResult::Status::Completed
                                                            : ExportResult::Status::LimitReached;
        return result;
    } catch (const ReplayError &error) {
        writer.finish(); // the rows of the lines before the failed one
        ExportResult result;
        result.status = ExportResult::Status::Failed;
        result.lineNumber = error.lineNumber();
        result.reason = error.reason();
        return result;
    }
}

} // namespace velmorant
