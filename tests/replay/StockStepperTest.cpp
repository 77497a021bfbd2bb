/*
 * Checks the stepper that opens one stock of a grouped day log on its own chart against the replay
 * loop that plays every stock in turn. Helpers build logs either line by line or from a seeded
 * generator, group them, and replay them through SnapshotControl, which copies the chart at each
 * stock's end. OpenStockController builds a stepper for one grouped position, with the values
 * carried in from the lines before it. The tests step forward, back, to a time, across a failing
 * line, and inside a held replay, and each expects the same chart that a plain forward pass gives.
 */
#include "replay/StockStepper.h"

#include "QtPrinting.h"
#include "TestLog.h"
#include "genlog/DayLogGenerator.h"
#include "replay/RecordingChart.h"
#include "replay/ReplayLoop.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::TestLog;

namespace velmorant {

// Lets gtest print a candle as its x, its open/high/low/close and its label when a chart
// comparison fails.
void PrintTo(const RecordingChart::Candle &c, std::ostream *out)
{
    *out << '{' << c.x << ' ' << c.open << '/' << c.high << '/' << c.low << '/' << c.close << ' '
         << c.label.toStdString() << '}';
}

void PrintTo(const RecordingChart::Point &p, std::ostream *out)
{
    *out << '{' << p.x << ',' << p.y << ' ' << p.label.toStdString() << '}';
}

} // namespace velmorant

namespace {

// Every chart title begins with this name; a stock whose lines have not set a title shows only it.
const QString FileName = u"day.log"_s;

// Builds a line with its own time: for "09:10:07", "111111" and 102 it gives "[09:10:07.000]
// 111111 시간:091007 현재가:102". The extra text is appended as it is, so it needs its own leading
// space.
QString logLine(const QString &time, const QString &code, int price, const QString &extra = {})
{
    // The "시간:" field carries the time without colons, so the colons are removed from a copy.
    QString hhmmss = time;
    hhmmss.remove(u':');
    return u"[%1.000] %2 시간:%3 현재가:%4%5"_s.arg(time, code, hhmmss).arg(price).arg(extra);
}

// A line stamped at `stamp` with a price but no "시간:": it plots at the time carried in.
QString untimedLine(const QString &stamp, const QString &code, int price, const QString &extra = {})
{
    return u"[%1.000] %2 현재가:%3%4"_s.arg(stamp, code).arg(price).arg(extra);
}

// What a chart shows, to compare two charts whole: title, candles, every series' points.
void ExpectSameChart(const RecordingChart &actual, const RecordingChart &expected)
{
    EXPECT_EQ(actual.titleText(), expected.titleText());
    EXPECT_EQ(actual.candles(), expected.candles());
    // Every series in SeriesLayout is compared except Series13, and a failure names the series by
    // its LayoutIndex.
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.series == Series::Series13)
            continue;
        EXPECT_EQ(actual.points(spec.series), expected.points(spec.series))
            << "series row " << LayoutIndex(spec.series);
    }
}

// Groups every stock of the log with a time window of 09:00 to 15:00 and an empty filter text.
StockGrouping groupAll(const TestLog &log)
{
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    inputs.filterText = [] { return QString(); };
    return GroupStocks(LogLinesView::ofAnyLog(log), inputs);
}

// Generates a day log of the given number of stocks and lines from a fixed seed, appending lines
// until nextLine returns false.
TestLog generatedDay(qsizetype stocks, qsizetype lines)
{
    GeneratorOptions options;
    options.seed = 18;
    options.stocks = stocks;
    options.lines = lines;
    DayLogGenerator generator(options);
    TestLog log;
    QString line;
    while (generator.nextLine(line))
        log.lines.append(line);
    return log;
}

// Keeps the chart of every stock as the replay leaves it at the stock's last line.
class SnapshotControl final : public ReplayControl
{
public:
    // The control holds a reference, so the chart must outlive it; the replay draws into that same
    // chart.
    explicit SnapshotControl(const RecordingChart &chart) : m_chart(chart) {}

    std::vector<RecordingChart> atStockEnd;
    // Called after each line the loop reads; HeldReplayTest hooks its hold in here.
    std::function<void()> onAfterLine;
    StockStepper *stepper = nullptr;

    // Never asking to stop lets RunReplayLoop run on to ReplayOutcome::Completed.
    bool stopRequested() override { return false; }
    void setStopRequested(bool) override {}
    qint32 stockLimit() override { return 0; }
    QString selectedFileName() override { return FileName; }
    void pumpLineHead() override {}
    void afterLine() override
    {
        if (onAfterLine)
            onAfterLine();
    }
    // Copies the chart each time the loop moves past a stock, so atStockEnd holds one chart per
    // stock, indexed like the grouped positions.
    void betweenStocks() override { atStockEnd.push_back(m_chart); }
    // Keeps the stepper the loop hands over, so a test can step it during a hold.
    void steppingStock(StockStepper *s) override { stepper = s; }

private:
    const RecordingChart &m_chart;
};

// Replays the whole log and returns the snapshot taken at each stock's end, expecting the loop to
// complete.
std::vector<RecordingChart> replayedStocks(const TestLog &log, const StockGrouping &grouping)
{
    RecordingChart chart;
    SnapshotControl control(chart);
    EXPECT_EQ(RunReplayLoop(LogLinesView::ofAnyLog(log), grouping, chart, control, NumberFormat{}),
              ReplayOutcome::Completed);
    return control.atStockEnd;
}

// One stock of a grouped log opened at leisure on its own chart.
struct OpenStockController
{
    // Members are initialized in declaration order, view and chart before stepper, so the stepper
    // receives a view and a chart that are already built. The carried values are the ones
    // CarriedInValues finds before this position.
    OpenStockController(const TestLog &log, const StockGrouping &grouping, qsizetype position)
        : view(LogLinesView::ofAnyLog(log)),
          stepper(view, stockAt(grouping, position), FileName,
                  CarriedInValues(view, grouping, position, NumberFormat{}), NumberFormat{}, chart)
    {
        // Shows the stock's start before any step is taken.
        stepper.showStart();
    }

    // Maps a grouped position through array_hoga_no to its column in grouping.stocks.
    static const StockLines &stockAt(const StockGrouping &grouping, qsizetype position)
    {
        const qsizetype column = grouping.array_hoga_no[static_cast<std::size_t>(position)];
        return grouping.stocks[static_cast<std::size_t>(column)];
    }

    LogLinesView view;
    RecordingChart chart;
    StockStepper stepper;
};

// For each position, stepping to the end must give the replay's snapshot for that stock, with one
// step per candle and no failure.
TEST(StockStepper, OpeningEveryStockOfADayEqualsItsReplayAtItsLastLine)
{
    const TestLog log = generatedDay(12, 4000);
    const StockGrouping grouping = groupAll(log);
    const std::vector<RecordingChart> replayed = replayedStocks(log, grouping);
    ASSERT_EQ(replayed.size(), grouping.array_hoga_no.size());
    for (qsizetype n = 0; n < grouping.stockCount(); ++n) {
        SCOPED_TRACE(n);
        OpenStockController open(log, grouping, n);
        open.stepper.toEnd();
        ExpectSameChart(open.chart, replayed[static_cast<std::size_t>(n)]);
        EXPECT_EQ(open.stepper.stepCount(), replayed[static_cast<std::size_t>(n)].candles().size());
        EXPECT_FALSE(open.stepper.failure());
    }
}

// A chart stepped back to `steps` equals one that only ever went forward to it, title
// included, and going forward again returns the chart of the stock's end.
struct BackCase
{
    const char *name;
    qsizetype shownBefore; // -1: the stock's end
    qsizetype back;
};

class StepBackTest : public ::testing::TestWithParam<BackCase>
{
};

TEST_P(StepBackTest, BackThenForwardReturnsExactlyTheSamePoints)
{
    const BackCase &c = GetParam();
    const TestLog log = generatedDay(4, 1500);
    const StockGrouping grouping = groupAll(log);

    OpenStockController whole(log, grouping, 0);
    whole.stepper.toEnd();
    const qsizetype total = *whole.stepper.stepCount();
    // A negative shownBefore takes the stock's full step count, read from the chart stepped to the
    // end.
    const qsizetype before = c.shownBefore < 0 ? total : c.shownBefore;
    ASSERT_GT(total, 60) << "a stock long enough for every case";

    OpenStockController stepped(log, grouping, 0);
    stepped.stepper.forward(before);
    if (c.shownBefore < 0)
        stepped.stepper.toEnd();
    stepped.stepper.back(c.back);
    // Going back stops at the start: PastTheFirstStep shows 5, goes back 10 and expects 0 shown.
    const qsizetype after = std::max<qsizetype>(before - c.back, 0);
    EXPECT_EQ(stepped.stepper.shownSteps(), after);

    OpenStockController forwardOnly(log, grouping, 0);
    forwardOnly.stepper.forward(after);
    ExpectSameChart(stepped.chart, forwardOnly.chart);
    // Both charts must also have read the same number of lines.
    EXPECT_EQ(stepped.stepper.linesRead(), forwardOnly.stepper.linesRead());

    stepped.stepper.toEnd();
    // Stepping forward again from the stepped-back chart must reach the chart of the stock's end.
    ExpectSameChart(stepped.chart, whole.chart);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepBackTest,
    ::testing::Values(BackCase{"OneFromTheEnd", -1, 1}, BackCase{"TenFromTheEnd", -1, 10},
                      BackCase{"OneInTheMiddle", 40, 1}, BackCase{"TenInTheMiddle", 40, 10},
                      BackCase{"PastTheFirstStep", 5, 10}, BackCase{"FromTheFirstStep", 1, 1}),
    [](const ::testing::TestParamInfo<BackCase> &info) { return std::string(info.param.name); });

TEST(StockStepper, StockWhoseFirstLinesCarryThePreviousStocksTime)
{
    // 222222 starts with lines without a time of their own: they plot at the last time read
    // before them, 111111's last, and one of them names the stock in the title.
    const TestLog log{
        {logLine(u"09:10:00"_s, u"111111"_s, 100), logLine(u"09:10:01"_s, u"111111"_s, 101),
         logLine(u"09:10:02"_s, u"111111"_s, 101), logLine(u"09:10:07"_s, u"111111"_s, 102),
         untimedLine(u"09:10:08"_s, u"222222"_s, 200),
         untimedLine(u"09:10:08"_s, u"222222"_s, 201, u" a b 누적카운트"_s),
         logLine(u"09:10:09"_s, u"222222"_s, 202)}};
    const StockGrouping grouping = groupAll(log);
    // Grouping puts 111111, with four lines, at position 0 and 222222, with three, at position 1.
    ASSERT_EQ(OpenStockController::stockAt(grouping, 1).title, u"222222"_s)
        << "the longer stock first";

    const std::vector<RecordingChart> replayed = replayedStocks(log, grouping);
    ASSERT_EQ(replayed.size(), 2u);
    // The three 222222 lines give three candles; the first line has no time of its own, so its
    // candle takes 111111's last time, 09:10:07.
    ASSERT_EQ(replayed[1].candles().size(), 3u);
    EXPECT_EQ(replayed[1].candles()[0].label, u"09:10:07"_s);

    const LineValues carried =
        CarriedInValues(LogLinesView::ofAnyLog(log), grouping, 1, NumberFormat{});
    // The carried values join to 111111's last time, "091007"; position 0 has no lines before it,
    // so its hh is empty.
    EXPECT_EQ(carried.hh + carried.mm + carried.ss, u"091007"_s);
    EXPECT_TRUE(
        CarriedInValues(LogLinesView::ofAnyLog(log), grouping, 0, NumberFormat{}).hh.isEmpty());

    OpenStockController open(log, grouping, 1);
    open.stepper.toEnd();
    ExpectSameChart(open.chart, replayed[1]);

    // Back to the start and forward again: the carried time and the title come back too.
    open.stepper.back(3);
    // Three steps back reach the start, where the title is the file name alone.
    EXPECT_EQ(open.chart.titleText(), FileName);
    open.stepper.forward(1);
    // The first step again plots at the carried time.
    EXPECT_EQ(open.chart.candles().back().label, u"09:10:07"_s);
    open.stepper.forward(2);
    ExpectSameChart(open.chart, replayed[1]);
    open.stepper.back(1);
    // With two steps shown, the title set by the second line, the one with "누적카운트", stays. The log
    // time falls back to the carried 09:10:07 because the 09:10:09 line has been undone.
    EXPECT_EQ(open.chart.titleText(), u"day.log 종목번호:222222 누적카운트"_s);
    EXPECT_EQ(open.stepper.values().logtime, u"09:10:07"_s);
}

TEST(StockStepper, WithoutTheCarriedTimeTheFirstUntimedLineFails)
{
    const TestLog log{
        {untimedLine(u"09:10:08"_s, u"222222"_s, 200), logLine(u"09:10:09"_s, u"222222"_s, 202)}};
    const StockGrouping grouping = groupAll(log);
    OpenStockController open(log, grouping, 0);
    open.stepper.toEnd();
    ASSERT_TRUE(open.stepper.failure());
    EXPECT_EQ(open.stepper.failure()->lineNumber(), 1);
    EXPECT_EQ(open.stepper.shownSteps(), 0);
    EXPECT_EQ(open.stepper.linesRead(), 0);
}

struct TimeCase
{
    const char *name;
    QTime wanted;
    bool found;
    qsizetype shown; // steps shown after
};

class ToTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(ToTimeTest, GoesToTheFirstStepAtOrAfterTheTime)
{
    // The prices give four steps, at 09:10:00, 09:10:05, 09:10:05 and 09:11:00, and the line
    // without a price plots none. toTime shows through the first step at or after the wanted time:
    // 09:10:30 shows step four, at 09:11:00, while 09:12:00 finds none, returns false and leaves
    // all four shown. Each case runs once from the start and once after reading to the end.
    const TimeCase &c = GetParam();
    // Steps at 09:10:00, 09:10:05, (a line without a price), 09:10:05, 09:11:00.
    const TestLog log{
        {logLine(u"09:10:00"_s, u"111111"_s, 100), logLine(u"09:10:05"_s, u"111111"_s, 101),
         u"[09:10:06.000] 111111 시간:091006"_s, logLine(u"09:10:05"_s, u"111111"_s, 102),
         logLine(u"09:11:00"_s, u"111111"_s, 103)}};
    const StockGrouping grouping = groupAll(log);
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "after reading the stock" : "from the start");
        OpenStockController open(log, grouping, 0);
        if (readFirst)
            open.stepper.toEnd();
        EXPECT_EQ(open.stepper.toTime(c.wanted), c.found);
        EXPECT_EQ(open.stepper.shownSteps(), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTimeTest,
                         ::testing::Values(TimeCase{"BeforeTheFirst", QTime(9, 0, 0), true, 1},
                                           TimeCase{"AtAStep", QTime(9, 10, 5), true, 2},
                                           TimeCase{"BetweenSteps", QTime(9, 10, 30), true, 4},
                                           TimeCase{"AtTheLast", QTime(9, 11, 0), true, 4},
                                           TimeCase{"AfterTheLast", QTime(9, 12, 0), false, 4}),
                         [](const ::testing::TestParamInfo<TimeCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(StockStepper, FailingLineStopsAtTheLastGoodStepWithItsNumberAndReason)
{
    const TestLog log{{logLine(u"09:10:00"_s, u"111111"_s, 100),
                       logLine(u"09:10:01"_s, u"111111"_s, 101),
                       u"[09:10:02.000] 111111 시간:091002 현재가: 985 a b 누적카운트"_s,
                       logLine(u"09:10:03"_s, u"111111"_s, 103)}};
    const StockGrouping grouping = groupAll(log);
    OpenStockController open(log, grouping, 0);
    // Asking for ten steps stops at the third line, which fails.
    open.stepper.forward(10);
    ASSERT_TRUE(open.stepper.failure());
    // Line numbers count from 1, so the failing line is the log's third.
    EXPECT_EQ(open.stepper.failure()->lineNumber(), 3);
    EXPECT_FALSE(open.stepper.failure()->reason().isEmpty());
    EXPECT_EQ(open.stepper.shownSteps(), 2);
    EXPECT_EQ(open.stepper.linesRead(), 2);
    EXPECT_FALSE(open.stepper.stepCount()) << "the stock's end was never reached";
    // The failing line's title and time do not stay.
    EXPECT_EQ(open.chart.titleText(), FileName);
    // The log time stays at the last good line's, 09:10:01.
    EXPECT_EQ(open.stepper.values().logtime, u"09:10:01"_s);

    // A step back works from there, and clears the failure.
    open.stepper.back(1);
    EXPECT_FALSE(open.stepper.failure());
    // One step back from the two shown leaves one candle.
    EXPECT_EQ(open.chart.candles().size(), 1u);
}

TEST(StockStepper, StepSourceNamesTheStockTheLineNumberAndTheLine)
{
    const TestLog log{{u"header"_s, logLine(u"09:10:00"_s, u"111111"_s, 100),
                       logLine(u"09:10:01"_s, u"222222"_s, 200),
                       u"[09:10:02.000] 111111 시간:091002"_s, // plots nothing
                       logLine(u"09:10:03"_s, u"111111"_s, 103)}};
    const StockGrouping grouping = groupAll(log);
    OpenStockController open(log, grouping, 0);
    ASSERT_EQ(open.stepper.stock().title, u"111111"_s);
    open.stepper.toEnd();
    const std::optional<StepSource> second = open.stepper.stepSource(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->stockCode, u"111111"_s);
    // The header is the first line, so the second step, at 09:10:03, is log.lines[4] and numbered
    // 5; the 222222 line and the line without a price are not steps of 111111.
    EXPECT_EQ(second->lineNumber, 5);
    EXPECT_EQ(second->logLine, log.lines[4]);
    open.stepper.back(1);
    EXPECT_FALSE(open.stepper.stepSource(1)) << "a step taken back is not on the chart";
    EXPECT_TRUE(open.stepper.stepSource(0));
}

// A replay that holds after `holdAt` lines of its first stock, where the user steps, and then
// goes on: it ends as a replay nobody stepped in, and the steps after the hold are read again
// from the step shown (or skipped past the steps read forward).
struct HoldCase
{
    const char *name;
    qsizetype holdAt;
    std::function<void(StockStepper &)> step;
};

class HeldReplayTest : public ::testing::TestWithParam<HoldCase>
{
};

TEST_P(HeldReplayTest, ResumesFromTheStepShownAndEndsAsUsual)
{
    const HoldCase &c = GetParam();
    const TestLog log = generatedDay(3, 600);
    const StockGrouping grouping = groupAll(log);
    const std::vector<RecordingChart> plain = replayedStocks(log, grouping);

    RecordingChart chart;
    SnapshotControl control(chart);
    qsizetype lines = 0;
    qsizetype shownAtResume = -1;
    std::vector<qsizetype> candlesAfterLine;
    // Runs after each line and records Series13's point count. While no stock has ended, it also
    // counts the first stock's lines, and at the holdAt-th one it applies the case's steps and
    // records how many steps are shown.
    control.onAfterLine = [&] {
        candlesAfterLine.push_back(chart.pointCount(Series::Series13));
        if (control.atStockEnd.empty() && ++lines == c.holdAt) {
            c.step(*control.stepper);
            shownAtResume = control.stepper->shownSteps();
        }
    };
    EXPECT_EQ(RunReplayLoop(LogLinesView::ofAnyLog(log), grouping, chart, control, NumberFormat{}),
              ReplayOutcome::Completed);
    ASSERT_EQ(control.atStockEnd.size(), plain.size());
    // Holding and stepping must leave every stock's end chart as in the plain replay.
    for (std::size_t n = 0; n < plain.size(); ++n)
        ExpectSameChart(control.atStockEnd[n], plain[n]);
    // The row after the hold shows the step after the one shown at the hold.
    const auto resumed = static_cast<std::size_t>(c.holdAt);
    // The entry at holdAt is written after the first line read once the hold ends, and it must
    // show one step more than the stepper showed at the hold.
    ASSERT_GT(candlesAfterLine.size(), resumed);
    EXPECT_EQ(candlesAfterLine[resumed], shownAtResume + 1);
}

// Every case holds after 30 lines; BackToTheStart goes back 100 steps, past the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldReplayTest,
    ::testing::Values(HoldCase{"BackOne", 30, [](StockStepper &s) { s.back(1); }},
                      HoldCase{"BackTenThenForwardThree", 30,
                               [](StockStepper &s) {
                                   s.back(10);
                                   s.forward(3);
                               }},
                      HoldCase{"BackToTheStart", 30, [](StockStepper &s) { s.back(100); }},
                      HoldCase{"ForwardFive", 30, [](StockStepper &s) { s.forward(5); }}),
    [](const ::testing::TestParamInfo<HoldCase> &info) { return std::string(info.param.name); });

} // namespace
