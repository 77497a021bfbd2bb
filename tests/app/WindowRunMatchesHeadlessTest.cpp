// The window's run and the headless replay run the same code: a run stopped in mid-stock
// leaves on the window's real chart exactly the points, labels and title that the headless
// replay puts on a recording chart up to the same step.
#include "ChartTestSupport.h"
#include "WindowRunSupport.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/MainForm.h"
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "replay/HeadlessRun.h"
#include "replay/LogLinesView.h"
#include "replay/RecordingChart.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// Stops the headless replay once the recording chart holds, in the stock at `stopOrder`,
// as many points in every series as `target` does: the step at which the window's run
// stopped.
class StopWhereTheWindowStopped final : public HeadlessWork
{
public:
    StopWhereTheWindowStopped(const RecordingChart &chart, const ChartView &target,
                              qsizetype stopOrder)
        : m_chart(chart), m_target(target), m_stopOrder(stopOrder)
    {
    }

    // True only in the stock at m_stopOrder, and only once every series except Series16 holds as
    // many points as the window's chart; any count that differs keeps the replay going.
    bool wantsToStop() override
    {
        if (m_order != m_stopOrder)
            return false;
        for (const SeriesSpec &spec : SeriesLayout) {
            // Series16 is left out here, as it is in the comparison the test makes afterwards.
            if (spec.series != Series::Series16 &&
                m_chart.pointCount(spec.series) != m_target.pointCount(spec.series))
                return false;
        }
        return true;
    }
    // Records which stock is running; m_order starts at -1 so wantsToStop stays false until the
    // first stock begins.
    void stockStarting(qsizetype order, const StockLines &) override { m_order = order; }

private:
    // Held by reference: the recording chart and the window's chart must outlive this object.
    const RecordingChart &m_chart;
    const ChartView &m_target;
    qsizetype m_stopOrder;
    qsizetype m_order = -1;
};

class WindowRunMatchesHeadless : public WindowRunFixture
{
};

TEST_F(WindowRunMatchesHeadless, AStoppedRunLeavesWhatTheHeadlessReplayDrawsToTheSameStep)
{
    GeneratorOptions options;
    // A fixed seed makes the generated log the same on every run: 4 stocks of 600 lines.
    options.seed = 11;
    options.stocks = 4;
    options.lines = 600;
    const QByteArray bytes = GenerateDayLog(options);
    const QString name = u"20261211.log"_s;
    serveAndList(name, bytes);
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    ui.SpinEdit1->setValue(0);
    const qsizetype stopOrder = 1;
    // Order 1 is the second stock; Button4 is clicked once it shows 40 candles.
    atStep(static_cast<int>(stopOrder), 40, [this] { ui.Button4->click(); });

    runChart();
    // At least 40 rather than exactly 40, since the stop can let further candles be drawn first;
    // the headless replay stops at the window's actual counts, not at 40.
    ASSERT_GE(chart().pointCount(Series::Series13), 40);

    DayLogText text = DayLogText::fromBytes(QByteArray(bytes));
    HeadlessSettings settings;
    settings.chartName = name;
    RecordingChart headless;
    StopWhereTheWindowStopped work(headless, chart(), stopOrder);
    // Stopped means wantsToStop found the window's counts; any other status means the replay ended
    // without ever matching them.
    ASSERT_EQ(RunHeadless(LogLinesView(text), settings, headless, work).status,
              HeadlessResult::Status::Stopped)
        << "the headless replay never reached the window's step";

    EXPECT_EQ(chart().titleText(), headless.titleText());
    const std::vector<PlotPoint> candles = pointsOf(chart(), Series::Series13);
    // Candle points are compared by x, by close price against y, and by label.
    ASSERT_EQ(candles.size(), headless.candles().size());
    for (std::size_t i = 0; i < candles.size(); ++i) {
        const RecordingChart::Candle &expected = headless.candles()[i];
        EXPECT_EQ(candles[i].x, expected.x) << "candle " << i;
        EXPECT_EQ(candles[i].y, expected.close) << "candle " << i;
        EXPECT_EQ(chart().pointLabel(Series::Series13, static_cast<qsizetype>(i)), expected.label)
            << "candle " << i;
    }
    for (const SeriesSpec &spec : SeriesLayout) {
        // Series13 was compared above as candles, and Series16 is left out, as in wantsToStop.
        if (spec.series == Series::Series13 || spec.series == Series::Series16)
            continue;
        const std::vector<PlotPoint> drawn = pointsOf(chart(), spec.series);
        const std::vector<RecordingChart::Point> &expected = headless.points(spec.series);
        ASSERT_EQ(drawn.size(), expected.size()) << "series " << static_cast<int>(spec.series);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].x, expected[i].x)
                << "series " << static_cast<int>(spec.series) << " point " << i;
            EXPECT_EQ(drawn[i].y, expected[i].y)
                << "series " << static_cast<int>(spec.series) << " point " << i;
            EXPECT_EQ(chart().pointLabel(spec.series, static_cast<qsizetype>(i)), expected[i].label)
                << "series " << static_cast<int>(spec.series) << " point " << i;
        }
    }
}

} // namespace
} // namespace velmorant::testing
