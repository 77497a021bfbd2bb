// Chart speed: appending one step to all 27 series, full drawings at growing lengths, and
// a replayed 20,000-line stock into the real chart (drawing paced by the widget, the event
// loop pumped as the window pumps it) against the recording chart, and a step back on a
// 60,000-line stock.
#include "chart/ChartView.h"
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "replay/HeadlessRun.h"
#include "replay/LogLinesView.h"
#include "replay/RecordingChart.h"
#include "replay/ReplayLoop.h"
#include "replay/StockGrouping.h"
#include "replay/StockStepper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <random>

using namespace velmorant;

namespace {

const QSize ChartSize{1600, 900};

// One step as the replay adds it: a candle, then a point on every plotted series, with
// values that wander like a trading day's.
class StepMaker
{
public:
    void add(Chart &chart)
    {
        m_price += m_move(m_random);
        const double open = m_price - m_move(m_random);
        const double close = m_price;
        chart.addCandle(open, qMax(open, close) + 20, qMin(open, close) - 20, close, m_time);
        const qsizetype n = chart.pointCount(Series::Series13);
        const double x = static_cast<double>(n);
        for (const SeriesSpec *spec : PlottedValueSeries) {
            const double value = spec->band == Band::Levels      ? m_level(m_random)
                                 : spec->band == Band::CheckLine ? m_level(m_random) / 16 - 0.5
                                                                 : m_price + 100;
            chart.addPoint(spec->series, x, value,
                           spec->labelsShown && n % 3 == 0 ? m_symbol : QString());
        }
    }

private:
    std::mt19937 m_random{2024};
    std::uniform_int_distribution<int> m_move{-30, 30};
    std::uniform_real_distribution<double> m_level{0, 16};
    double m_price = 50000;
    QString m_symbol = QStringLiteral("d킹");
    QString m_time = QStringLiteral("09:00:00");
};

void BM_AppendStep(benchmark::State &state)
{
    ChartView chart;
    chart.resize(ChartSize);
    StepMaker steps;
    qint64 added = 0;
    for (auto _ : state) {
        steps.add(chart);
        if (++added % 200000 == 0) {
            state.PauseTiming();
            chart.clearAllSeries();
            state.ResumeTiming();
        }
    }
    state.counters["replots"] = static_cast<double>(chart.replotCount());
}
BENCHMARK(BM_AppendStep)->Unit(benchmark::kNanosecond)->MinTime(2);

// A full drawing after one more step (so the curve is fitted again), at a length.
void BM_FullReplot(benchmark::State &state)
{
    ChartView chart;
    chart.resize(ChartSize);
    chart.show();
    StepMaker steps;
    for (qint64 i = 0; i < state.range(0); ++i)
        steps.add(chart);
    chart.replotNow();
    for (auto _ : state) {
        steps.add(chart);
        chart.replotNow();
    }
    state.counters["steps"] = static_cast<double>(chart.pointCount(Series::Series13));
}
BENCHMARK(BM_FullReplot)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The replay's surroundings in the window: two pumps at every row head, one after it.
class PumpingControl final : public ReplayControl
{
public:
    bool stopRequested() override { return false; }
    void setStopRequested(bool) override {}
    qint32 stockLimit() override { return 0; }
    QString selectedFileName() override { return QStringLiteral("bench.log"); }
    void pumpLineHead() override
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void afterLine() override { QCoreApplication::processEvents(); }
    void betweenStocks() override {}
};

double replaySeconds(const DayLogText &log, Chart &chart)
{
    const LogLinesView lines(log);
    const StockGrouping grouping = GroupHeadless(lines, HeadlessSettings{});
    PumpingControl control;
    QElapsedTimer timer;
    timer.start();
    RunReplayLoop(lines, grouping, chart, control, NumberFormat{});
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_ReplayStockIntoChartVsRecording(benchmark::State &state)
{
    GeneratorOptions options;
    options.seed = 9;
    options.stocks = 1;
    options.lines = 20000;
    options.encoding = GeneratedEncoding::Utf8;
    const DayLogText log = DayLogText::fromBytes(GenerateDayLog(options));

    {
        // The first drawings of a process load faces and fill glyph caches; the window has
        // done that long before a replay, so it stays out of the figures.
        ChartView warm;
        warm.resize(ChartSize);
        warm.show();
        replaySeconds(log, warm);
    }
    double chartTotal = 0, recordingTotal = 0;
    qint64 replots = 0;
    for (auto _ : state) {
        ChartView chart;
        chart.resize(ChartSize);
        chart.show();
        QCoreApplication::processEvents();
        const qint64 before = chart.replotCount();
        const double chartSeconds = replaySeconds(log, chart);
        replots += chart.replotCount() - before;
        RecordingChart recording;
        const double recordingSeconds = replaySeconds(log, recording);
        state.SetIterationTime(chartSeconds);
        chartTotal += chartSeconds;
        recordingTotal += recordingSeconds;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["chart_s"] = chartTotal / runs;
    state.counters["recording_s"] = recordingTotal / runs;
    state.counters["ratio"] = chartTotal / recordingTotal;
    state.counters["replots"] = static_cast<double>(replots) / runs;
}
BENCHMARK(BM_ReplayStockIntoChartVsRecording)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A step back on a 60,000-line stock opened in the real chart: the stepper's part alone (the
// chart's last steps dropped, the title and the carried time restored) and with the drawing the
// user then sees; against opening the stock afresh up to the same step, which a chart without
// a step back would need.
void BM_StepBackOnALongStock(benchmark::State &state)
{
    GeneratorOptions options;
    options.seed = 9;
    options.stocks = 1;
    options.lines = 60000;
    options.encoding = GeneratedEncoding::Utf8;
    const DayLogText log = DayLogText::fromBytes(GenerateDayLog(options));
    const LogLinesView lines(log);
    const StockGrouping grouping = GroupHeadless(lines, HeadlessSettings{});
    const StockLines &stock = grouping.stocks[static_cast<std::size_t>(grouping.array_hoga_no[0])];

    ChartView chart;
    chart.resize(ChartSize);
    chart.show();
    StockStepper stepper(lines, stock, QStringLiteral("bench.log"), LineValues{}, NumberFormat{},
                         chart);
    stepper.showStart();
    stepper.toEnd();
    chart.replotNow();
    const qsizetype steps = stepper.shownSteps();

    double backNs = 0, drawnNs = 0, reopenNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        stepper.toEnd();
        timer.start();
        stepper.back(1);
        backNs += static_cast<double>(timer.nsecsElapsed());
        chart.replotNow();
        const double drawn = static_cast<double>(timer.nsecsElapsed());
        drawnNs += drawn;
        state.SetIterationTime(drawn / 1e9);

        state.PauseTiming();
        timer.start();
        stepper.showStart();
        stepper.forward(steps - 1);
        chart.replotNow();
        reopenNs += static_cast<double>(timer.nsecsElapsed());
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["back_ms"] = backNs / runs / 1e6;
    state.counters["back_drawn_ms"] = drawnNs / runs / 1e6;
    state.counters["reopened_ms"] = reopenNs / runs / 1e6;
}
BENCHMARK(BM_StepBackOnALongStock)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
