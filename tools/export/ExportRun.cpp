#include "export/ExportRun.h"

#include "export/PlottedStepCsv.h"
#include "export/StepWriterThread.h"
#include "replay/StepChart.h"

namespace velmorant {

namespace {

// A row of CSV after every line that added a step (made on the writer's thread), until a
// write of the CSV fails.
class ExportWork final : public HeadlessWork
{
public:
    ExportWork(const StepChart &chart, StepWriterThread &writer, const CsvWriter &csv)
        : m_chart(chart), m_writer(writer), m_csv(csv)
    {
    }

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
            m_writer.add(m_order, m_stock, m_chart);
            m_written = steps;
        }
    }

    bool wantsToStop() override { return m_csv.failed(); }

private:
    const StepChart &m_chart;
    StepWriterThread &m_writer;
    const CsvWriter &m_csv;
    qsizetype m_order = 0;
    QString m_stock;
    qsizetype m_written = 0;
};

} // namespace

HeadlessResult RunExport(const LogLinesView &lines, const HeadlessSettings &settings,
                         CsvWriter &csv)
{
    PlottedStepCsv steps(csv);
    steps.writeHeader();

    StepChart chart;
    StepWriterThread writer(steps);
    ExportWork work(chart, writer, csv);
    const HeadlessResult result = RunHeadless(lines, settings, chart, work);
    writer.finish(); // the rows of the lines before a failed one too
    return result;
}

} // namespace velmorant
