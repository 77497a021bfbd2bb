// Chart speed: appending one step to all 27 series; full drawings at growing lengths, a step
// back and forward on a 1,000-line and a 100,000-line stock and opening the demo's largest stock,
// each drawn step by step as the chart first drew and by pixel columns (side by side in a table at
// the end); and a replayed 20,000-line stock into the real chart (drawing paced by the widget, the
// event loop pumped as the window pumps it) against the recording chart.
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
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace velmorant;

namespace {

const QSize ChartSize{1600, 900};

// The second argument of the side-by-side benchmarks: how the chart draws.
ChartView::Drawing drawingOf(const benchmark::State &state)
{
    return state.range(1) == 0 ? ChartView::Drawing::EveryStep : ChartView::Drawing::ByColumns;
}

// Milliseconds per row of the closing table, for each drawing.
struct TableRow
{
    double everyStep = -1;
    double byColumns = -1;
};
std::map<std::string, TableRow> &table()
{
    static std::map<std::string, TableRow> rows;
    return rows;
}
std::vector<std::string> &tableOrder()
{
    static std::vector<std::string> order;
    return order;
}
void record(const std::string &row, ChartView::Drawing drawing, double ms)
{
    if (!table().count(row))
        tableOrder().push_back(row);
    (drawing == ChartView::Drawing::EveryStep ? table()[row].everyStep : table()[row].byColumns) =
        ms;
}

void printTable()
{
    std::printf("\n%-44s %14s %14s %8s\n", "", "every step ms", "by columns ms", "ratio");
    for (const std::string &name : tableOrder()) {
        const TableRow &row = table()[name];
        std::printf("%-44s %14.2f %14.2f %8.1f\n", name.c_str(), row.everyStep, row.byColumns,
                    row.byColumns > 0 ? row.everyStep / row.byColumns : 0.0);
    }
}

std::string withThousands(qint64 value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// Charts and stocks kept from one benchmark to the next (a long one takes a while to make);
// released before the application ends, as widgets must be.
struct Kept
{
    std::unique_ptr<ChartView> chart;
    qint64 chartSteps = -1;
};
Kept &kept()
{
    static Kept made;
    return made;
}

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

// A full drawing after one more step (so the curve is fitted again), at a length, drawn
// either way. The chart of one length serves both ways.
void BM_FullReplot(benchmark::State &state)
{
    static std::unique_ptr<StepMaker> steps;
    std::unique_ptr<ChartView> &chart = kept().chart;
    if (kept().chartSteps != state.range(0)) {
        chart.reset();
        chart = std::make_unique<ChartView>();
        chart->resize(ChartSize);
        chart->show();
        steps = std::make_unique<StepMaker>();
        for (qint64 i = 0; i < state.range(0); ++i)
            steps->add(*chart);
        kept().chartSteps = state.range(0);
    }
    chart->setDrawing(drawingOf(state));
    chart->replotNow();
    QElapsedTimer timer;
    double totalNs = 0;
    for (auto _ : state) {
        steps->add(*chart);
        timer.start();
        chart->replotNow();
        totalNs += static_cast<double>(timer.nsecsElapsed());
    }
    state.counters["steps"] = static_cast<double>(chart->pointCount(Series::Series13));
    record("drawing, " + withThousands(state.range(0)) + " steps", drawingOf(state),
           totalNs / static_cast<double>(state.iterations()) / 1e6);
}
// Both drawings of one length in a row, on the same chart.
void BothDrawingsPerLength(benchmark::internal::Benchmark *benchmark)
{
    for (const int64_t steps : {500, 2000, 10000, 100000, 1000000}) {
        benchmark->Args({steps, 0});
        benchmark->Args({steps, 1});
    }
}
BENCHMARK(BM_FullReplot)->Apply(BothDrawingsPerLength)->Unit(benchmark::kMillisecond)->MinTime(2);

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

// One generated stock of `lines` lines, grouped, with the lines it came from.
struct LongStock
{
    explicit LongStock(const GeneratorOptions &options)
        : log(DayLogText::fromBytes(GenerateDayLog(options))), lines(log),
          grouping(GroupHeadless(lines, HeadlessSettings{}))
    {
    }
    // The stock with the most lines.
    const StockLines &largest() const
    {
        return grouping.stocks[static_cast<std::size_t>(grouping.array_hoga_no[0])];
    }

    DayLogText log;
    LogLinesView lines;
    StockGrouping grouping;
};

// A step back and a step forward on a 1,000-line and a 100,000-line stock opened in the real
// chart, each with the drawing the user then sees: a step should cost about the same on both.
void BM_StepOnALongStock(benchmark::State &state)
{
    GeneratorOptions options;
    options.seed = 9;
    options.stocks = 1;
    options.lines = state.range(0);
    options.encoding = GeneratedEncoding::Utf8;
    static std::unique_ptr<LongStock> stock;
    static qint64 made = -1;
    if (made != options.lines) {
        stock = std::make_unique<LongStock>(options);
        made = options.lines;
    }

    ChartView chart;
    chart.resize(ChartSize);
    chart.show();
    chart.setDrawing(drawingOf(state));
    StockStepper stepper(stock->lines, stock->largest(), QStringLiteral("bench.log"), LineValues{},
                         NumberFormat{}, chart);
    stepper.showStart();
    stepper.toEnd();
    chart.replotNow();
    const qsizetype steps = stepper.shownSteps();

    double backNs = 0, forwardNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        stepper.back(1);
        chart.replotNow();
        const double back = static_cast<double>(timer.nsecsElapsed());
        timer.start();
        stepper.forward(1);
        chart.replotNow();
        const double forward = static_cast<double>(timer.nsecsElapsed());
        backNs += back;
        forwardNs += forward;
        state.SetIterationTime((back + forward) / 1e9);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["back_ms"] = backNs / runs / 1e6;
    state.counters["forward_ms"] = forwardNs / runs / 1e6;
    const std::string at = " at " + withThousands(steps) + " steps";
    record("step back, drawn," + at, drawingOf(state), backNs / runs / 1e6);
    record("step forward, drawn," + at, drawingOf(state), forwardNs / runs / 1e6);
}
BENCHMARK(BM_StepOnALongStock)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

// Opening the largest stock of the demo's large day (the window reads it whole, then draws):
// the demo's day as the demo makes it.
void BM_OpenTheDemosLargestStock(benchmark::State &state)
{
    static std::unique_ptr<LongStock> day;
    if (!day) {
        GeneratorOptions options;
        options.seed = 14;
        options.stocks = 300;
        options.lines = 300000;
        options.skew = 1.1;
        options.encoding = GeneratedEncoding::Cp949;
        day = std::make_unique<LongStock>(options);
    }
    ChartView chart;
    chart.resize(ChartSize);
    chart.show();
    chart.setDrawing(drawingOf(state));
    chart.replotNow();
    StockStepper stepper(day->lines, day->largest(), QStringLiteral("bench.log"), LineValues{},
                         NumberFormat{}, chart);
    double totalNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        stepper.showStart();
        stepper.toEnd();
        chart.replotNow();
        const auto took = static_cast<double>(timer.nsecsElapsed());
        totalNs += took;
        state.SetIterationTime(took / 1e9);
    }
    state.counters["steps"] = static_cast<double>(stepper.shownSteps());
    record("opening the demo's largest stock (" + withThousands(stepper.shownSteps()) + " steps)",
           drawingOf(state), totalNs / static_cast<double>(state.iterations()) / 1e6);
}
BENCHMARK(BM_OpenTheDemosLargestStock)
    ->ArgsProduct({{0}, {0, 1}})
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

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
    kept() = {};
    printTable();
    return 0;
}
