#include "replay/LinesAhead.h"

#include "TestLog.h"
#include "daylog/DayLogText.h"
#include "logrecords/LineReaders.h"
#include "replay/ReplayError.h"
#include "replay/ReplayLoop.h"
#include "replay/SeriesLayout.h"
#include "replay/StepChart.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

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
    const LogLinesView view = param.concurrent ? LogLinesView(concurrent) : LogLinesView(plain);
    ASSERT_EQ(view.decodesConcurrently(), param.concurrent);

    const StockGrouping grouping = interleavedGrouping(param.lines);
    LinesAhead ahead(view, grouping, NumberFormat{});
    qsizetype readAhead = 0; // lines whose rank and symbol fields came read
    for (const qsizetype expected : replayOrder(grouping)) {
        const LinesAhead::Line line = ahead.next();
        ASSERT_EQ(line.index, expected);
        ASSERT_EQ(line.text, texts[expected]) << expected;
        const LabelPositions found = LabelPositions::find(texts[expected]);
        for (int label = 0; label < LineLabelCount; ++label) {
            ASSERT_EQ(line.labels.at(LineLabel(label)), found.at(LineLabel(label)))
                << expected << " label " << label;
        }
        EXPECT_EQ(line.labels.window(LineLabel::Price, 5), found.window(LineLabel::Price, 5));
        if (line.rankAndSymbolsRead) {
            ++readAhead;
            LineValues inPlace;
            LineValues applied;
            ReadRankAndSymbolFieldsAtLabels(texts[expected], found, inPlace, NumberFormat{});
            line.rankAndSymbols.applyTo(applied);
            ASSERT_EQ(applied.simboljang, inPlace.simboljang) << expected;
            for (const auto field : RankAndSymbolNumbers)
                ASSERT_EQ(applied.*field, inPlace.*field) << expected;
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
        LinesAhead ahead{LogLinesView(log), grouping, NumberFormat{}};
        for (int i = 0; i < taken; ++i)
            ASSERT_FALSE(ahead.next().text.isEmpty());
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
};

template <typename Log> ReplayTrace replayTrace(const Log &log)
{
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    inputs.filterText = [] { return QString(); };
    const LogLinesView view(log);
    const StockGrouping grouping = GroupStocks(view, inputs);
    StepChart chart;
    ChartTrace control(chart);
    ReplayTrace result;
    try {
        RunReplayLoop(view, grouping, chart, control, NumberFormat{});
    } catch (const ReplayError &error) {
        result.failedLine = error.lineNumber();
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

} // namespace
