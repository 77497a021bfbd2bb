#include "replay/LinesAhead.h"

#include "TestLog.h"
#include "daylog/DayLogText.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/private/OnePassReaders.h"
#include "replay/ReplayError.h"
#include "replay/ReplayLoop.h"
#include "replay/SeriesLayout.h"
#include "replay/StepChart.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::TestLog;

namespace {

// A log that, like a day log kept as bytes, can decode lines from another thread.
struct ConcurrentTestLog
{
    QStringList lines;

    qsizetype lineCount() const { return lines.size(); }
    QStringView line(qsizetype index) const { return lines[index]; }
    std::size_t lineRoom(qsizetype index) const
    {
        return static_cast<std::size_t>(lines[index].size());
    }
    char16_t *decodeLineInto(qsizetype index, char16_t *out) const
    {
        const QString &text = lines[index];
        return std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), out);
    }
};

// The replay's view takes a log for granted as one that reads ahead only when it has every
// help a day log gives; one that lacks some must say so.
static_assert(std::is_constructible_v<LogLinesView, const DayLogText &>);
static_assert(!std::is_constructible_v<LogLinesView, const ConcurrentTestLog &>);
static_assert(!std::is_constructible_v<LogLinesView, const TestLog &>);

// A line with some of the labels, which ones and where depending on `n`.
QString labelledLine(qsizetype n, qsizetype padding = 0)
{
    QString line = u"[09:%1:00.000] %2 시간:09%1%3 현재가:%4"_s.arg(n % 60, 2, 10, QChar(u'0'))
                       .arg(100000 + n % 7)
                       .arg(n % 60, 2, 10, QChar(u'0'))
                       .arg(1000 + n);
    line += QString(padding, u'x');
    if (n % 2 == 0)
        line += u" 강도: %1"_s.arg(n % 300);
    if (n % 3 == 0)
        line += u" 순위:배합%1 현재기호:탈j 20봉기호: 썅 . 썃"_s.arg(n % 20);
    if (n % 5 == 0)
        line += u" ja1: 0.%1 da1: -0.%1"_s.arg(n % 100);
    return line;
}

// Stocks whose lines interleave over the log, replayed in an order of their own, with
// one line listed twice (as a filter naming a code twice lists it).
StockGrouping interleavedGrouping(qsizetype lineCount)
{
    constexpr std::size_t Stocks = 7;
    StockGrouping grouping;
    grouping.stocks.resize(Stocks);
    for (qsizetype n = 0; n < lineCount; ++n)
        grouping.stocks[static_cast<std::size_t>(n) % Stocks].lines.push_back(n);
    if (!grouping.stocks[2].lines.empty())
        grouping.stocks[2].lines.push_back(grouping.stocks[2].lines.front());
    grouping.array_hoga_no = {3, 0, 6, 2, 5, 1, 4};
    for (const qsizetype column : grouping.array_hoga_no) {
        grouping.array_hoga_int.push_back(
            static_cast<qint32>(grouping.stocks[static_cast<std::size_t>(column)].lines.size()));
    }
    return grouping;
}

std::vector<qsizetype> replayOrder(const StockGrouping &grouping)
{
    std::vector<qsizetype> order;
    for (const qsizetype column : grouping.array_hoga_no) {
        const auto &lines = grouping.stocks[static_cast<std::size_t>(column)].lines;
        order.insert(order.end(), lines.begin(), lines.end());
    }
    return order;
}

// What reading a line gives: the values, or the error that ended it.
struct LineOutcome
{
    LineValues values;
    QString error;
};

template <typename Read> LineOutcome readOutcome(Read read)
{
    LineOutcome outcome;
    QString title;
    try {
        read(title, outcome.values);
    } catch (const RecordError &error) {
        outcome.error = error.reason();
    }
    return outcome;
}

struct AheadCase
{
    const char *name;
    bool concurrent;     // whether the log decodes from another thread
    qsizetype lines;     // in the log
    qsizetype longEvery; // every this many lines is longer than a batch holds (0: none)
};

class LinesAheadCases : public ::testing::TestWithParam<AheadCase>
{
};

// Every line comes in replay order, whole, with the labels a scan of it finds: across
// batches, with lines too long for one, and read ahead or read when asked for.
TEST_P(LinesAheadCases, GivesEveryLineInReplayOrderWithItsLabels)
{
    const AheadCase &param = GetParam();
    QStringList texts;
    for (qsizetype n = 0; n < param.lines; ++n) {
        const bool isLong = param.longEvery > 0 && n % param.longEvery == 1;
        texts << labelledLine(n, isLong ? 300 * 1024 : 0);
    }
    const ConcurrentTestLog concurrent{texts};
    const TestLog plain{texts};
    const LogLinesView view =
        param.concurrent ? LogLinesView::ofAnyLog(concurrent) : LogLinesView::ofAnyLog(plain);
    ASSERT_EQ(view.decodesConcurrently(), param.concurrent);

    const StockGrouping grouping = interleavedGrouping(param.lines);
    LinesAhead ahead(view, grouping, NumberFormat{});
    qsizetype readAhead = 0; // lines whose rank and symbol fields came read
    for (const qsizetype expected : replayOrder(grouping)) {
        const LinesAhead::Line &line = ahead.next();
        ASSERT_EQ(line.index, expected);
        ASSERT_EQ(line.scanned.text(), texts[expected]) << expected;
        const LabelPositions found = LabelPositions::find(texts[expected]);
        const LabelPositions &labels = line.scanned.labels();
        for (int label = 0; label < LineLabelCount; ++label) {
            ASSERT_EQ(labels.at(LineLabel(label)), found.at(LineLabel(label)))
                << expected << " label " << label;
        }
        EXPECT_EQ(labels.window(LineLabel::Price, 5), found.window(LineLabel::Price, 5));
        if (line.scanned.rankAndSymbolFieldsRead()) {
            ++readAhead;
            const LineOutcome inPlace = readOutcome([&](QString &title, LineValues &values) {
                ReadValueFieldsAtLabels(texts[expected], found, u"day.log", title, values,
                                        NumberFormat{});
                ReadRankAndSymbolFieldsAtLabels(texts[expected], found, values, NumberFormat{});
            });
            const LineOutcome applied = readOutcome([&](QString &title, LineValues &values) {
                ReadLine(line.scanned, u"day.log", title, values, NumberFormat{});
            });
            ASSERT_EQ(applied.error, inPlace.error) << expected;
            ASSERT_EQ(applied.values.simboljang, inPlace.values.simboljang) << expected;
            for (const auto field : RankAndSymbolNumbers)
                ASSERT_EQ(applied.values.*field, inPlace.values.*field) << expected;
            // The value fields come read ahead along with them.
            ASSERT_TRUE(line.scanned.valueFieldsRead()) << expected;
            ASSERT_EQ(applied.values.logtime, inPlace.values.logtime) << expected;
            ASSERT_EQ(applied.values.real_now, inPlace.values.real_now) << expected;
            ASSERT_EQ(applied.values.jnAng, inPlace.values.jnAng) << expected;
            ASSERT_EQ(applied.values.Ang8, inPlace.values.Ang8) << expected;
        }
    }
    EXPECT_THROW(ahead.next(), std::out_of_range);
    if (!view.decodesConcurrently()) {
        EXPECT_EQ(readAhead, 0) << "read when asked for, nothing is read ahead";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LinesAhead, LinesAheadCases,
    ::testing::Values(AheadCase{"few_lines_read_when_asked", true, 40, 0},
                      AheadCase{"many_lines_read_ahead", true, 5000, 0},
                      AheadCase{"many_lines_without_concurrent_decoding", false, 5000, 0},
                      AheadCase{"lines_longer_than_a_batch_read_ahead", true, 1200, 400},
                      AheadCase{"nothing_to_read", true, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A replay that stops early leaves the thread waiting for room: it must still end.
TEST(LinesAhead, StopsWhereverTheReplayLeavesIt)
{
    QStringList texts;
    for (qsizetype n = 0; n < 20000; ++n)
        texts << labelledLine(n);
    const ConcurrentTestLog log{texts};
    const StockGrouping grouping = interleavedGrouping(texts.size());
    for (const int taken : {0, 1, 3000}) {
        LinesAhead ahead{LogLinesView::ofAnyLog(log), grouping, NumberFormat{}};
        for (int i = 0; i < taken; ++i)
            ASSERT_FALSE(ahead.next().scanned.text().isEmpty());
    }
}

// What the replay's afterLine sees of the chart, line by line.
class ChartTrace final : public ReplayControl
{
public:
    explicit ChartTrace(const StepChart &chart) : m_chart(chart) {}
    QStringList trace;

    bool stopRequested() override { return m_stop; }
    void setStopRequested(bool stop) override { m_stop = stop; }
    qint32 stockLimit() override { return 0; }
    QString selectedFileName() override { return u"day.log"_s; }
    void pumpLineHead() override {}
    void betweenStocks() override {}
    void afterLine() override
    {
        QString row = m_chart.titleText();
        if (const StepChart::Candle *candle = m_chart.lastCandle())
            row += u" %1 %2 %3"_s.arg(m_chart.candleLabel()).arg(candle->open).arg(candle->close);
        for (const SeriesSpec &spec : SeriesLayout) {
            row += u" %1"_s.arg(m_chart.pointCount(spec.series));
            if (spec.series == Series::Series13)
                continue;
            if (const StepChart::Point *point = m_chart.lastPoint(spec.series))
                row += u":%1,%2"_s.arg(point->x).arg(point->y);
        }
        row += u' ' + m_chart.markLabel();
        trace << row;
    }

private:
    const StepChart &m_chart;
    bool m_stop = false;
};

struct ReplayTrace
{
    QStringList trace;
    std::optional<qsizetype> failedLine;
    QString reason; // of the failed line
    bool outOfMemory = false;
};

StockGrouping groupAll(const LogLinesView &view)
{
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    inputs.filterText = [] { return QString(); };
    return GroupStocks(view, inputs);
}

template <typename Log> ReplayTrace replayTrace(const Log &log)
{
    const LogLinesView view = LogLinesView::ofAnyLog(log);
    const StockGrouping grouping = groupAll(view);
    StepChart chart;
    ChartTrace control(chart);
    ReplayTrace result;
    try {
        RunReplayLoop(view, grouping, chart, control, NumberFormat{});
    } catch (const ReplayError &error) {
        result.failedLine = error.lineNumber();
        result.reason = error.reason();
    } catch (const std::bad_alloc &) {
        result.outOfMemory = true;
    }
    result.trace = control.trace;
    return result;
}

// A day log read ahead on the second thread replays exactly as the same lines read one
// by one, up to and including a line that fails mid-way through a stock.
TEST(LinesAhead, ReplayOfADayLogReadAheadMatchesTheLinesReadOneByOne)
{
    for (const bool failing : {false, true}) {
        QStringList texts;
        for (qsizetype n = 0; n < 3000; ++n)
            texts << labelledLine(n);
        if (failing)
            texts[2403] = u"[09:30:00.000] 100002 시간:093000 현재가:abc"_s;
        const DayLogText dayLog = DayLogText::fromBytes(texts.join(u"\r\n"_s).toUtf8());
        ASSERT_TRUE(LogLinesView(dayLog).decodesConcurrently());

        const ReplayTrace readAhead = replayTrace(dayLog);
        const ReplayTrace oneByOne = replayTrace(TestLog{texts});
        EXPECT_EQ(readAhead.failedLine, oneByOne.failedLine);
        EXPECT_EQ(readAhead.failedLine, failing ? std::optional<qsizetype>(2404) : std::nullopt);
        EXPECT_GT(readAhead.trace.size(), failing ? 300 : 3000);
        EXPECT_EQ(readAhead.trace, oneByOne.trace);
    }
}

// The line error the failing log below raises for the line at `index`.
ConversionError undecodable(qsizetype index)
{
    return ConversionError(RecordError::Kind::NotDecimal, u"line %1"_s.arg(index + 1));
}

// A log that decodes from another thread and fails to decode one of its lines, with the
// error a real decoding could raise: a line's error, or no memory for it.
struct FailingLog : ConcurrentTestLog
{
    qsizetype failing = -1;
    bool outOfMemory = false;

    char16_t *decodeLineInto(qsizetype index, char16_t *out) const
    {
        if (index == failing) {
            if (outOfMemory)
                throw std::bad_alloc();
            throw undecodable(index);
        }
        return ConcurrentTestLog::decodeLineInto(index, out);
    }
};

struct FailureCase
{
    const char *name;
    std::size_t position; // of the failing line in the replay's order
    bool outOfMemory;
};

class ReadAheadFailures : public ::testing::TestWithParam<FailureCase>
{
};

// When the thread reading ahead cannot decode a line, the replay goes on to that line, with
// every line before it plotted as when read one by one (also those of the batch the thread
// was filling), and ends there with that line's error rather than waiting for lines that
// never come.
TEST_P(ReadAheadFailures, EndTheReplayAtTheLineThatFailed)
{
    const FailureCase &param = GetParam();
    FailingLog log;
    for (qsizetype n = 0; n < 3000; ++n)
        log.lines << labelledLine(n);
    const qsizetype failing = replayOrder(groupAll(LogLinesView::ofAnyLog(log))).at(param.position);
    log.failing = failing;
    log.outOfMemory = param.outOfMemory;

    // The same lines up to the failing one, read one by one, give the expected trace.
    TestLog before{log.lines};
    before.lines[failing] = QString(log.lines[failing]).replace(u"현재가:"_s, u"현재가:z"_s);
    const ReplayTrace expected = replayTrace(before);
    ASSERT_EQ(expected.failedLine, failing + 1);
    ASSERT_GE(static_cast<std::size_t>(expected.trace.size()), param.position);

    const ReplayTrace readAhead = replayTrace(log);
    EXPECT_EQ(readAhead.trace, expected.trace);
    if (param.outOfMemory) {
        EXPECT_TRUE(readAhead.outOfMemory);
        EXPECT_EQ(readAhead.failedLine, std::nullopt);
    } else {
        EXPECT_FALSE(readAhead.outOfMemory);
        EXPECT_EQ(readAhead.failedLine, failing + 1);
        EXPECT_EQ(readAhead.reason, undecodable(failing).reason());
    }
}

// The thread reads 512 lines a batch and runs up to four batches ahead: a failure before
// it hands over anything, one in a batch after lines it has read already, and one far
// into the replay.
INSTANTIATE_TEST_SUITE_P(
    LinesAhead, ReadAheadFailures,
    ::testing::Values(FailureCase{"line_error_in_the_first_line", 0, false},
                      FailureCase{"line_error_inside_the_first_batch", 300, false},
                      FailureCase{"line_error_far_into_the_replay", 2403, false},
                      FailureCase{"no_memory_for_a_line", 1700, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
