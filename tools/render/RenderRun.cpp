#include "render/RenderRun.h"

#include "chart/ChartView.h"
#include "replay/ReplayError.h"
#include "replay/ReplayRunner.h"

#include <QDir>
#include <QImage>

namespace velmorant {

namespace {

// The replay's surroundings without a window: nothing to pump, no pause; the chart is
// drawn once per stock, into its picture.
class RenderControl final : public ReplayControl
{
public:
    RenderControl(const RenderSettings &settings, ChartView &chart, RenderResult &result)
        : m_settings(settings), m_chart(chart), m_result(result)
    {
    }

    bool stopRequested() override { return m_stop; }
    void setStopRequested(bool stop) override { m_stop = stop; }
    qint32 stockLimit() override { return m_settings.replay.stockLimit; }
    QString selectedFileName() override { return m_settings.replay.chartName; }
    void pumpLineHead() override {}
    void afterLine() override {}

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_order = order;
        m_code = stock.title;
    }

    void betweenStocks() override
    {
        const QString path = QDir(m_settings.outDir).filePath(PictureName(m_order, m_code));
        if (!m_chart.renderImage(m_settings.size).save(path, "PNG")) {
            m_result.writeFailure = path;
            m_stop = true; // the next row head ends the run
            return;
        }
        ++m_result.written;
    }

private:
    const RenderSettings &m_settings;
    ChartView &m_chart;
    RenderResult &m_result;
    bool m_stop = false;
    qsizetype m_order = 0;
    QString m_code;
};

} // namespace

QString PictureName(qsizetype order, const QString &code)
{
    QString safe = code;
    for (QChar &c : safe) {
        const bool plain = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_';
        if (!plain)
            c = u'_';
    }
    return QStringLiteral("%1-%2.png").arg(order, 3, 10, QLatin1Char('0')).arg(safe);
}

RenderResult RunRender(const LogLinesView &lines, const RenderSettings &settings)
{
    const ExportSettings &replay = settings.replay;
    GroupingInputs inputs;
    inputs.timeWindow = [&replay] { return replay.window; };
    inputs.filterText = [&replay] { return replay.codes; };
    inputs.timeSeparator = replay.format.timeSeparator;

    RenderResult result;
    ChartView chart;
    chart.resize(settings.size);
    RenderControl control(settings, chart, result);
    try {
        const StockGrouping grouping = GroupStocks(lines, inputs);
        const ReplayOutcome outcome = RunReplay(lines, grouping, chart, control, replay.format);
        result.replay.status = outcome == ReplayOutcome::Completed
                                   ? ExportResult::Status::Completed
                                   : ExportResult::Status::LimitReached;
    } catch (const ReplayError &error) {
        result.replay.status = ExportResult::Status::Failed;
        result.replay.lineNumber = error.lineNumber();
        result.replay.reason = error.reason();
    }
    return result;
}

} // namespace velmorant
