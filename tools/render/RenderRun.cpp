/*
 * RunRender sizes a ChartView to the requested picture size and hands it, with a RenderWork, to
 * RunHeadless, which replays the lines into it. RenderWork remembers the order and title passed
 * when a stock starts. On betweenStocks it renders the chart into a PNG named from them in the
 * output folder. The first picture that fails to write is kept in the result, and wantsToStop then
 * asks the replay to end.
 */
#include "render/RenderRun.h"

#include "chart/ChartView.h"
#include "chart/PictureFile.h"
#include "replay/PictureNames.h"

#include <QDir>
#include <QImage>

namespace velmorant {

namespace {

// The chart drawn once per stock, into its picture; a picture that cannot be written
// ends the run.
class RenderWork final : public HeadlessWork
{
public:
    RenderWork(const RenderSettings &settings, ChartView &chart, RenderResult &result)
        : m_settings(settings), m_chart(chart), m_result(result)
    {
    }

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_order = order;
        m_code = stock.title;
    }

    void betweenStocks() override
    {
        const QString path = QDir(m_settings.outDir).filePath(StockPictureName(m_order, m_code));
        if (!WritePicturePng(m_chart.renderImage(m_settings.size), path)) {
            m_result.writeFailure = path;
            return;
        }
        ++m_result.written;
    }

    bool wantsToStop() override { return !m_result.writeFailure.isEmpty(); }

private:
    const RenderSettings &m_settings;
    ChartView &m_chart;
    RenderResult &m_result;
    qsizetype m_order = 0;
    QString m_code;
};

} // namespace

RenderResult RunRender(const LogLinesView &lines, const RenderSettings &settings)
{
    RenderResult result;
    ChartView chart;
    chart.resize(settings.size);
    RenderWork work(settings, chart, result);
    result.replay = RunHeadless(lines, settings.replay, chart, work);
    return result;
}

} // namespace velmorant
