/*
 * Drives RunReplayLoop through a scripted ReplayControl that appends each callback it receives to
 * a trace string, so the exact sequence of stock starts, stop checks, line-head pumps, after-line
 * and between-stock calls can be compared with a literal. Logs are built as text with logLine,
 * grouped by GroupStocks over a 09:00 to 15:00 window with no filter, and replayed onto a
 * RecordingChart or StepChart. The control also reads that chart to snapshot titles and candle
 * counts. The cases pin down where a stop request is noticed, how empty rows collapse, the
 * per-stock limit, the title rule, and which file line number a ReplayError carries.
 */
#include "replay/ReplayLoop.h"

#include "TestLog.h"
#include "replay/RecordingChart.h"
#include "replay/ReplayError.h"
#include "replay/StepChart.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::TestLog;

namespace {

// Builds one log line in the form the replay reads: logLine("09:10:00", "111111", 100) gives
// "[09:10:00.000] 111111 시간:091000 현재가:100". extra is appended directly after the price, so
// callers start it with a space.
QString logLine(const QString &time, const QString &code, int price, const QString &extra = {})
{
    QString hhmmss = time;
    // The second time field is the same clock without colons, so 09:10:00 becomes 091000.
    hhmmss.remove(u':');
    // The three-string arg fills %1 to %3 in one call; the price and extra then fill %4 and %5 in
    // turn.
    return u"[%1.000] %2 시간:%3 현재가:%4%5"_s.arg(time, code, hhmmss).arg(price).arg(extra);
}

// Records every call the replay makes, as a compact trace:
// S<n> stock starts, ? stop check, P line-head pumps, A after line, B between stocks,
// + / - stop flag set / cleared.
class ScriptedControl final : public ReplayControl
{
public:
    // The control keeps a reference to the chart so it can snapshot it from afterLine and
    // betweenStocks. The chart must therefore be declared before the control and outlive it, as
    // each test here does.
    explicit ScriptedControl(const Chart &chart) : m_chart(chart) {}

    QString trace;
    // Returned from stopRequested; the replay writes it through setStopRequested, and tests set it
    // directly from onAfterLine to ask for a stop mid-run.
    bool stop = false;
    // Returned from stockLimit; 0 replays every stock and -1 stops before the first one finishes,
    // as the limit cases show.
    qint32 limit = 0;
    QString fileName = u"day.log"_s;
    // Counters let the cost test check how many calls a long run made without reading a trace
    // thousands of characters long.
    int limitReads = 0;
    int headPumps = 0;
    int stopChecks = 0;
    std::vector<QString> titlesAfterLine;
    // The Series13 point count, which is the candle count, as it stands each time betweenStocks is
    // called.
    std::vector<qsizetype> candlesBetweenStocks;
    // Runs after each recorded line; tests use it to change the stop flag, the limit or the file
    // name at a known point of the run.
    std::function<void(ScriptedControl &)> onAfterLine;

    bool stopRequested() override
    {
        ++stopChecks;
        trace += u'?';
        return stop;
    }
    void setStopRequested(bool value) override
    {
        trace += value ? u'+' : u'-';
        stop = value;
    }
    qint32 stockLimit() override
    {
        ++limitReads;
        return limit;
    }
    QString selectedFileName() override { return fileName; }
    void pumpLineHead() override
    {
        ++headPumps;
        trace += u'P';
    }
    void afterLine() override
    {
        trace += u'A';
        // The title is read after the line has been handled, so each entry shows what that line
        // left on the chart.
        titlesAfterLine.push_back(m_chart.titleText());
        if (onAfterLine)
            onAfterLine(*this);
    }
    void betweenStocks() override
    {
        trace += u'B';
        candlesBetweenStocks.push_back(m_chart.pointCount(Series::Series13));
    }
    void stockStarting(qsizetype order, const StockLines &) override
    {
        // order counts the stocks started so far from 0, giving S0, S1 and so on.
        trace += u'S' + QString::number(order);
    }

private:
    const Chart &m_chart;
};

// Keeps every numeric code between 09:00:00 and 15:00:00 with an empty filter, so all the 09:10
// lines logLine builds are kept.
StockGrouping groupAll(const TestLog &log)
{
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    inputs.filterText = [] { return QString(); };
    return GroupStocks(LogLinesView::ofAnyLog(log), inputs);
}

ReplayOutcome replay(const TestLog &log, RecordingChart &chart, ScriptedControl &control)
{
    return RunReplayLoop(LogLinesView::ofAnyLog(log), groupAll(log), chart, control, NumberFormat{});
}

// Stock 111111 with three lines, then 222222 with one.
TestLog threeAndOne()
{
    // Two stocks with three lines and one line give three rows. 111111 replays first because it
    // has more lines, and 222222 then has two empty rows.
    return TestLog{
        {logLine(u"09:10:00"_s, u"111111"_s, 100), logLine(u"09:10:01"_s, u"222222"_s, 200),
         logLine(u"09:10:02"_s, u"111111"_s, 101), logLine(u"09:10:03"_s, u"111111"_s, 102)}};
}

TEST(ReplayLoop, EveryRowHasItsHeadAndEndAndEmptyRowsCollapse)
{
    RecordingChart chart;
    ScriptedControl control(chart);
    EXPECT_EQ(replay(threeAndOne(), chart, control), ReplayOutcome::Completed);
    // Stock 1 has two empty rows: the first runs in full, the second keeps its stop check.
    EXPECT_EQ(control.trace, u"S0?PA?PA?PAB"
                             "S1?PA?PA?B"
                             "-"_s);
    // Each stock's candles are still on the chart when the stock ends: three for 111111 and one
    // for 222222.
    EXPECT_EQ(control.candlesBetweenStocks, (std::vector<qsizetype>{3, 1}));
}

TEST(ReplayLoop, CompleteRunLeavesAnEmptyChartWithAnEmptyVisibleTitle)
{
    RecordingChart chart;
    // Every kind of left-over state is seeded: a candle, a level point, a title and a disabled
    // chart.
    chart.addCandle(1, 1, 1, 1, u"09:00:00"_s); // left over from an earlier run
    chart.addPoint(Series::Series30, 1, 5);
    chart.setTitleText(u"old"_s);
    chart.setEnabled(false);
    ScriptedControl control(chart);
    replay(threeAndOne(), chart, control);
    // A completed run clears every series in the layout, not just the candles.
    for (const SeriesSpec &spec : SeriesLayout)
        EXPECT_EQ(chart.pointCount(spec.series), 0);
    EXPECT_EQ(chart.titleText(), QString());
    EXPECT_TRUE(chart.titleVisible());
    EXPECT_TRUE(chart.enabled());
}

TEST(ReplayLoop, StopAskedDuringAStockEndsAtTheNextRowHead)
{
    RecordingChart chart;
    ScriptedControl control(chart);
    // The second after-line call ends stock 0's second row. The stop is therefore seen by the
    // check at the head of its third row, and no P follows that check.
    control.onAfterLine = [](ScriptedControl &c) {
        if (c.trace.count(u'A') == 2)
            c.stop = true;
    };
    EXPECT_EQ(replay(threeAndOne(), chart, control), ReplayOutcome::Stopped);
    // A stopped run leaves the flag set, so unlike a completed run the trace does not end with
    // '-'.
    EXPECT_EQ(control.trace, u"S0?PA?PA?"_s);
    // The chart keeps the interrupted stock under its title.
    EXPECT_EQ(chart.pointCount(Series::Series13), 2);
    // The title is still the file name set when the stock started, because lines built without
    // extra text do not change it.
    EXPECT_EQ(chart.titleText(), u"day.log"_s);
}

TEST(ReplayLoop, StopAskedAtTheFirstEmptyRowIsSeenByTheNextEmptyRow)
{
    RecordingChart chart;
    ScriptedControl control(chart);
    // The trace ends this way after stock 1's first empty row. The next row is also empty and runs
    // only its stop check, which is where the stop is seen.
    control.onAfterLine = [](ScriptedControl &c) {
        if (c.trace.endsWith(u"S1?PA?PA"_s))
            c.stop = true;
    };
    EXPECT_EQ(replay(threeAndOne(), chart, control), ReplayOutcome::Stopped);
    EXPECT_EQ(control.trace, u"S0?PA?PA?PAB"
                             "S1?PA?PA?"_s)
        << "no screenshot, chart kept";
    // Only stock 1's single candle remains, because stock 0's three candles were gone by the time
    // stock 1 started.
    EXPECT_EQ(chart.pointCount(Series::Series13), 1);
}

TEST(ReplayLoop, StopAskedAtTheLastRowOfTheLastStockStillCompletes)
{
    // Each stock has two rows here, so stock 1's empty row is also the last row of the run.
    const TestLog log{{logLine(u"09:10:00"_s, u"111111"_s, 100),
                       logLine(u"09:10:01"_s, u"222222"_s, 200),
                       logLine(u"09:10:02"_s, u"111111"_s, 101)}};
    RecordingChart chart;
    ScriptedControl control(chart);
    control.onAfterLine = [](ScriptedControl &c) {
        if (c.trace.count(u'A') == 4) // stock 1's only empty row
            c.stop = true;
    };
    // No row head follows the last row, so the stop is never seen. The run completes, and the
    // final '-' clears the flag.
    EXPECT_EQ(replay(log, chart, control), ReplayOutcome::Completed);
    EXPECT_EQ(control.trace, u"S0?PA?PAB"
                             "S1?PA?PAB"
                             "-"_s);
}

TEST(ReplayLoop, EmptyGridReplaysOneEmptyStock)
{
    // 08:10 is outside the window, so grouping leaves one stock with no title and no lines. That
    // stock still gets one full row and a between-stocks call.
    const TestLog log{{logLine(u"08:10:00"_s, u"111111"_s, 100)}};
    RecordingChart chart;
    ScriptedControl control(chart);
    EXPECT_EQ(replay(log, chart, control), ReplayOutcome::Completed);
    EXPECT_EQ(control.trace, u"S0?PAB-"_s);
    EXPECT_EQ(control.candlesBetweenStocks, (std::vector<qsizetype>{0}));
}

TEST(ReplayLoop, EmptyRowsCostNothingPerRow)
{
    // One long stock and many short ones: the work follows the lines, not
    // stocks times the longest stock.
    const TestLog log{
        {logLine(u"09:10:00"_s, u"111111"_s, 100), logLine(u"09:10:01"_s, u"222222"_s, 200)}};
    StockGrouping grouping;
    grouping.stocks.push_back(StockLines{u"111111"_s, std::vector<qsizetype>(20000, 0)});
    for (int i = 0; i < 999; ++i)
        grouping.stocks.push_back(StockLines{u"222222"_s, {1}});
    // OrderStocks fills the replay order and the counts, putting the long stock first.
    OrderStocks(grouping, {});
    StepChart chart;
    ScriptedControl control(chart);
    EXPECT_EQ(RunReplayLoop(LogLinesView::ofAnyLog(log), grouping, chart, control, NumberFormat{}),
              ReplayOutcome::Completed);
    // The long stock pumps once per row, 20000 times. Each short stock pumps only for its line and
    // for its first empty row, 2 each.
    EXPECT_EQ(control.headPumps, 20000 + 999 * 2);
    // Each short stock adds one more stop check for all of its 19998 remaining empty rows
    // together, so it costs 3 checks rather than 20000.
    EXPECT_EQ(control.stopChecks, 20000 + 999 * 3);
    EXPECT_EQ(control.candlesBetweenStocks.front(), 20000);
    EXPECT_EQ(control.candlesBetweenStocks.back(), 1);
}

// One limit case: how many stocks the log has, the value stockLimit returns, the expected outcome
// and how many stocks finish.
struct LimitCase
{
    int stocks;
    qint32 limit;
    ReplayOutcome outcome;
    int replayed;
};

// Lets gtest show a case as its two inputs in failure messages.
void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.stocks << " stocks, limit " << c.limit;
}

class StockLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(StockLimitTest, LimitsTheReplayedStocks)
{
    const LimitCase &c = GetParam();
    TestLog log;
    // Stock s gets s + 1 lines, so the stock with the most lines replays first and the n-th stock
    // replayed has stocks - n candles.
    for (int s = 0; s < c.stocks; ++s)
        for (int i = 0; i <= s; ++i) // stock s has s + 1 lines: replayed last first
            log.lines.append(logLine(u"09:10:00"_s, QString::number(100000 + s), 100 + s));
    RecordingChart chart;
    ScriptedControl control(chart);
    control.limit = c.limit;
    // With 8 stocks and limit 5, five stocks finish and a sixth starts, so the limit is read six
    // times. With limit -1 it is read once.
    EXPECT_EQ(replay(log, chart, control), c.outcome);
    // Only stocks that finish add an entry, so the entry count is the number of stocks replayed.
    EXPECT_EQ(static_cast<int>(control.candlesBetweenStocks.size()), c.replayed);
    for (int n = 0; n < c.replayed; ++n)
        EXPECT_EQ(control.candlesBetweenStocks[n], c.stocks - n) << "stock " << n << " in full";
    // Read at the start of every stock that starts.
    EXPECT_EQ(control.limitReads, std::min(c.stocks, c.replayed + 1));
    // When the limit ends the run, the stop flag is set and the stock that started last is stopped
    // at its first line head. It is stopped before any candle of it is drawn and while the title
    // is still the file name.
    if (c.outcome == ReplayOutcome::Stopped) {
        EXPECT_TRUE(control.stop);
        EXPECT_EQ(chart.pointCount(Series::Series13), 0) << "stopped at the first line head";
        EXPECT_EQ(chart.titleText(), u"day.log"_s);
    }
}

// A limit of 0 means no limit, so all 8 stocks replay. A limit at or above the stock count
// completes, and -1 stops before any stock finishes.
INSTANTIATE_TEST_SUITE_P(Limits, StockLimitTest,
                         ::testing::Values(LimitCase{8, 5, ReplayOutcome::Stopped, 5},
                                           LimitCase{5, 5, ReplayOutcome::Completed, 5},
                                           LimitCase{4, 5, ReplayOutcome::Completed, 4},
                                           LimitCase{8, 0, ReplayOutcome::Completed, 8},
                                           LimitCase{3, 1, ReplayOutcome::Stopped, 1},
                                           LimitCase{3, -1, ReplayOutcome::Stopped, 0}));

TEST(ReplayLoop, LimitIsReadAgainForEveryStock)
{
    TestLog log;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i <= s; ++i)
            log.lines.append(logLine(u"09:10:00"_s, QString::number(100000 + s), 100));
    RecordingChart chart;
    ScriptedControl control(chart);
    // The user lowers the limit to 2 while the first stock plays.
    control.onAfterLine = [](ScriptedControl &c) { c.limit = 2; };
    // The first stock plays with no limit. Once the limit becomes 2 after its first line, the run
    // stops after two stocks, although the log has four.
    EXPECT_EQ(replay(log, chart, control), ReplayOutcome::Stopped);
    EXPECT_EQ(control.candlesBetweenStocks.size(), 2u);
}

TEST(ReplayLoop, TitleIsTheFileNameAtEveryStockAndFollowsTheTitleRule)
{
    // Text placed after the price; the token before the marker word, here b, becomes the title's
    // suffix.
    const QString counted = u" a b 누적카운트"_s;
    const TestLog log{{logLine(u"09:10:00"_s, u"111111"_s, 100),
                       logLine(u"09:10:01"_s, u"111111"_s, 101, counted), // sets it once
                       logLine(u"09:10:02"_s, u"222222"_s, 200, u" x y 초봉체결금"_s),
                       logLine(u"09:10:03"_s, u"111111"_s, 102, u" c d 누적카운트"_s),
                       logLine(u"09:10:04"_s, u"222222"_s, 201, u" z w 초봉체결금"_s)}};
    RecordingChart chart;
    ScriptedControl control(chart);
    // Every line changes the selected file name, so later titles show when the replay reads the
    // name again.
    control.onAfterLine = [](ScriptedControl &c) { c.fileName = u"next.log"_s; };
    EXPECT_EQ(replay(log, chart, control), ReplayOutcome::Completed);
    // 111111 plays first. Its first line leaves the title day.log, set at the stock start. Its
    // second line builds the title from the name selected by then, the code and b. The c line does
    // not change that title.
    EXPECT_EQ(
        control.titlesAfterLine,
        (std::vector<QString>{u"day.log"_s, u"next.log 종목번호:111111 b"_s,
                              u"next.log 종목번호:111111 b"_s, // once per stock
                              // The second stock starts from the name selected now,
                              // and every "초봉체결금" line rewrites it.
                              u"next.log 종목번호:222222 y"_s, u"next.log 종목번호:222222 w"_s,
                              u"next.log 종목번호:222222 w"_s}));
}

TEST(ReplayLoop, ErrorCarriesTheFileLineNumberAndKeepsTheStock)
{
    const TestLog log{{u"header"_s, logLine(u"09:10:00"_s, u"111111"_s, 100),
                       logLine(u"09:10:01"_s, u"222222"_s, 200),
                       logLine(u"09:10:02"_s, u"111111"_s, 101),
                       u"[09:10:03.000] 111111 시간:091003 현재가: 985"_s,
                       logLine(u"09:10:04"_s, u"111111"_s, 103)}};
    RecordingChart chart;
    ScriptedControl control(chart);
    try {
        replay(log, chart, control);
        FAIL() << "no error";
    } catch (const ReplayError &error) {
        EXPECT_EQ(error.lineNumber(), 5);
    }
    // The two candles drawn before the failing line stay on the chart.
    EXPECT_EQ(chart.pointCount(Series::Series13), 2);
    EXPECT_EQ(control.trace, u"S0?PA?PA?P"_s) << "no later line, no later stock";
}

TEST(ReplayLoop, PlottingBeforeAnyTimeFailsOnThatLine)
{
    // The first line has no 시간 field, so no time text has been seen when its candle would be
    // drawn.
    const TestLog log{
        {u"[09:10:00.000] 111111 현재가:100"_s, logLine(u"09:10:01"_s, u"111111"_s, 101)}};
    RecordingChart chart;
    ScriptedControl control(chart);
    try {
        replay(log, chart, control);
        FAIL() << "no error";
    } catch (const ReplayError &error) {
        EXPECT_EQ(error.lineNumber(), 1);
    }
    EXPECT_EQ(chart.pointCount(Series::Series13), 0);
}

TEST(ReplayLoop, TimeTextsCarryIntoTheNextStockButNotIntoTheNextRun)
{
    // Stock 222222's only line has no 시간 field. It replays after 111111 and labels its candle with
    // the last time text seen in the run.
    const TestLog first{{logLine(u"09:10:00"_s, u"111111"_s, 100),
                         logLine(u"09:10:01"_s, u"111111"_s, 101),
                         u"[09:10:05.000] 222222 현재가:200"_s}};
    RecordingChart chart;
    ScriptedControl control(chart);
    std::vector<QString> labels;
    // lastCandle can be null, so only calls that find a candle add a label.
    control.onAfterLine = [&chart, &labels](ScriptedControl &) {
        if (const RecordingChart::Candle *candle = chart.lastCandle())
            labels.push_back(candle->label);
    };
    EXPECT_EQ(replay(first, chart, control), ReplayOutcome::Completed);
    // Four labels: the two rows of 111111, then 222222's line and its empty row, both still
    // showing 09:10:01.
    EXPECT_EQ(labels,
              (std::vector<QString>{u"09:10:00"_s, u"09:10:01"_s, u"09:10:01"_s, u"09:10:01"_s}));

    const TestLog second{{u"[09:10:05.000] 222222 현재가:200"_s}};
    try {
        replay(second, chart, control);
        FAIL() << "the second run must start without time texts";
    } catch (const ReplayError &error) {
        EXPECT_EQ(error.lineNumber(), 1);
    }
}

TEST(ReplayLoop, LineListedTwiceIsReplayedTwiceWithItsOwnNumber)
{
    const TestLog log{{u"header"_s, logLine(u"09:10:00"_s, u"111111"_s, 100),
                       u"[09:10:01.000] 111111 시간:091001 현재가:abc"_s}};
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    // Listing 111111 twice makes the grouping hold each of its lines twice: indices 1, 1, 2, 2.
    inputs.filterText = [] { return u"111111 111111"_s; };
    const StockGrouping grouping = GroupStocks(LogLinesView::ofAnyLog(log), inputs);
    RecordingChart chart;
    ScriptedControl control(chart);
    try {
        RunReplayLoop(LogLinesView::ofAnyLog(log), grouping, chart, control, NumberFormat{});
        FAIL() << "no error";
    } catch (const ReplayError &error) {
        EXPECT_EQ(error.lineNumber(), 3);
    }
    // Line index 1 replays twice before line index 2 fails, which leaves two candles. The error
    // still names the failing line's own file number, 3.
    EXPECT_EQ(chart.pointCount(Series::Series13), 2);
}

} // namespace
