// The day kept for review, without a window: what it summarises of each stock, how it grows
// while the engine writes on, and a last line the engine had not finished when it was fetched.
#include "replay/KeptDay.h"

#include "daylog/DayLogText.h"
#include "replay/ReplayError.h"
#include "replay/StockGrouping.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

QByteArray line(const char *stamp, const char *code, int price)
{
    return QByteArray("[") + stamp + ".000] " + code +
           " 시간:" + QByteArray(stamp).replace(":", "") + " 현재가:" + QByteArray::number(price) +
           "\r\n";
}

StockGrouping groupAll(const DayLogText &text)
{
    GroupingInputs inputs;
    inputs.timeWindow = [] { return DefaultTimeWindow(); };
    inputs.filterText = [] { return QString(); };
    inputs.pump = [] {};
    return GroupStocks(LogLinesView(text), inputs);
}

// Keeps `bytes` as a run keeps them: grouped, with the source following uses.
void keep(KeptDay &day, const QByteArray &bytes)
{
    DayLogText text = DayLogText::fromBytes(QByteArray(bytes));
    StockGrouping grouping = groupAll(text);
    day.keep(u"20261214.log"_s, std::move(text), std::move(grouping), NumberFormat{},
             KeptDay::Source{DayLogName{u"20261214.log"_s, "20261214.log"}, bytes,
                             DefaultTimeWindow(), QString(), QString()});
}

// Grows the day to `bytes` from the first line it has not grouped up to the last complete one,
// as following hands the lines on.
void grow(KeptDay &day, const QByteArray &bytes)
{
    DayLogText text = DayLogText::fromBytes(QByteArray(bytes));
    const qsizetype complete = text.lastLineEnded() ? text.lineCount() : text.lineCount() - 1;
    day.grow(std::move(text), bytes, day.linesGrouped(), complete);
}

// Each stock's lines by its code, whatever its replay position.
std::map<QString, std::vector<qsizetype>> linesByCode(const StockGrouping &grouping)
{
    std::map<QString, std::vector<qsizetype>> result;
    for (const StockLines &stock : grouping.stocks)
        result[stock.title] = stock.lines;
    return result;
}

TEST(KeptDay, SummarisesEveryStockInReplayOrder)
{
    KeptDay day;
    QSignalSpy kept(&day, &KeptDay::kept);
    keep(day, line("09:00:01", "222222", 500) + line("09:00:02", "111111", 1000) +
                  line("09:00:03", "111111", 1100) + line("09:00:04", "222222", 450) +
                  line("09:00:05", "111111", 990));
    EXPECT_EQ(kept.count(), 1);
    ASSERT_EQ(day.stockCount(), 2);
    const StockSummary &first = day.summaries()[0];
    EXPECT_EQ(first.position, 0);
    EXPECT_EQ(first.code, u"111111"_s);
    EXPECT_EQ(first.lineCount, 3);
    EXPECT_EQ(first.firstTime, QTime(9, 0, 2));
    EXPECT_EQ(first.lastTime, QTime(9, 0, 5));
    EXPECT_EQ(first.firstPrice, 1000);
    EXPECT_EQ(first.lastPrice, 990);
    ASSERT_TRUE(first.changePercent());
    EXPECT_DOUBLE_EQ(*first.changePercent(), -1.0);
    EXPECT_EQ(day.summaries()[1].code, u"222222"_s);
    EXPECT_EQ(day.stockAt(1).lines, (std::vector<qsizetype>{0, 3}));
    EXPECT_EQ(day.linesGrouped(), 5);
}

TEST(KeptDay, DropLetsEverythingGoAndSaysSoFirst)
{
    KeptDay day;
    keep(day, line("09:00:01", "111111", 1000));
    day.setReplaying(0);
    bool linesThereWhenTold = false;
    QObject::connect(&day, &KeptDay::dropped, &day,
                     [&] { linesThereWhenTold = day.lines().lineCount() == 1; });
    day.drop();
    EXPECT_TRUE(linesThereWhenTold) << "whoever shows the lines lets go of them first";
    EXPECT_FALSE(day.isKept());
    EXPECT_EQ(day.stockCount(), 0);
    EXPECT_EQ(day.replaying(), -1);
    EXPECT_FALSE(day.source());
}

TEST(KeptDay, GrownLinesJoinTheirStocksAndNewCodesComeLast)
{
    const QByteArray before = line("09:00:01", "111111", 1000) + line("09:00:02", "222222", 500) +
                              line("09:00:03", "111111", 1010);
    KeptDay day;
    keep(day, before);
    QSignalSpy grew(&day, &KeptDay::grew);
    const QByteArray after = before + line("09:00:04", "333333", 70) +
                             line("09:00:05", "222222", 510) + line("09:00:06", "222222", 520) +
                             line("09:00:07", "222222", 530);
    grow(day, after);
    EXPECT_EQ(grew.count(), 1);
    ASSERT_EQ(day.stockCount(), 3);
    // The replay order of the stocks already there stays, though 222222 now has more lines.
    EXPECT_EQ(day.summaries()[0].code, u"111111"_s);
    EXPECT_EQ(day.summaries()[1].code, u"222222"_s);
    EXPECT_EQ(day.summaries()[1].lineCount, 4);
    EXPECT_EQ(day.summaries()[1].lastPrice, 530);
    EXPECT_EQ(day.summaries()[2].code, u"333333"_s);
    EXPECT_EQ(day.linesGrouped(), 7);
    EXPECT_EQ(day.source()->bytes, after);
}

TEST(KeptDay, AGrownLineThatCannotBeReadKeepsTheLinesBeforeIt)
{
    const QByteArray before = line("09:00:01", "111111", 1000);
    KeptDay day;
    keep(day, before);
    QSignalSpy grew(&day, &KeptDay::grew);
    const QByteArray after = before + line("09:00:02", "111111", 1001) +
                             "[2026-12-14 09:00:03] 111111 현재가:1\r\n" +
                             line("09:00:04", "111111", 1003);
    EXPECT_THROW(grow(day, after), ReplayError);
    EXPECT_EQ(grew.count(), 1) << "the lines grouped before it are told";
    EXPECT_EQ(day.stockAt(0).lines, (std::vector<qsizetype>{0, 1}));
}

// A day fetched while the engine was writing its last line: the line is grouped as the run read
// it, and once following brings it complete it reaches the stock its complete text names, once.
struct UnfinishedCase
{
    const char *name;
    QByteArray unfinished; // what the fetch brought of the last line
};

class UnfinishedLastLine : public ::testing::TestWithParam<UnfinishedCase>
{
};

TEST_P(UnfinishedLastLine, ReachesItsStockWhenFollowingCompletesIt)
{
    const QByteArray complete = line("09:00:03", "111111", 1020);
    ASSERT_TRUE(complete.startsWith(GetParam().unfinished));
    const QByteArray start = line("09:00:01", "111111", 1000) + line("09:00:02", "222222", 500);
    KeptDay day;
    keep(day, start + GetParam().unfinished);
    EXPECT_EQ(day.linesGrouped(), 2) << "an unfinished line is not counted as grouped";

    grow(day, start + complete + line("09:00:04", "222222", 510));

    const DayLogText whole =
        DayLogText::fromBytes(start + complete + line("09:00:04", "222222", 510));
    EXPECT_EQ(linesByCode(day.grouping()), linesByCode(groupAll(whole)))
        << "as if the whole day had been fetched at once";
    EXPECT_EQ(day.linesGrouped(), 4);
    const auto summary = std::find_if(day.summaries().begin(), day.summaries().end(),
                                      [](const StockSummary &s) { return s.code == u"111111"_s; });
    ASSERT_NE(summary, day.summaries().end());
    EXPECT_EQ(summary->lineCount, 2);
    EXPECT_EQ(summary->lastPrice, 1020);
    const qsizetype position = day.positionOfLine(2);
    ASSERT_GE(position, 0);
    EXPECT_EQ(day.summaries()[static_cast<std::size_t>(position)].code, u"111111"_s)
        << "the completed line's stock owns it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedLastLine,
    ::testing::Values(UnfinishedCase{"OneToken", "[09:00:03.0"},
                      UnfinishedCase{"PartOfTheCode", "[09:00:03.000] 1111"},
                      UnfinishedCase{"PartOfThePrice",
                                     "[09:00:03.000] 111111 시간:090003 현재가:10"}),
    [](const ::testing::TestParamInfo<UnfinishedCase> &info) { return info.param.name; });

} // namespace
} // namespace velmorant::testing
