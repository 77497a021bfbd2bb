#include "replay/DayLineOwners.h"

#include "TestLog.h"
#include "replay/ReplayError.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::TestLog;

namespace {

QString line(const QString &time, const QString &code)
{
    return u"[%1] %2 시간:%3 현재가:100"_s.arg(time, code, QString(time).remove(u':').left(6));
}

// A day with every kind of line the grouping passes by, and two stocks; the filter names the
// codes 005930 and 000660 (and 251270, which comes only when the day grows).
const QStringList DayLines = {
    u"엔진시작"_s,                                         // 0: one token
    QString(),                                             // 1: none at all
    line(u"09:00:01.000"_s, u"005930"_s),                  // 2: A
    line(u"08:59:59.000"_s, u"005930"_s),                  // 3: before the window
    line(u"09:00:02.000"_s, u"A005930"_s),                 // 4: a code that is not a number
    line(u"09:00:03.000"_s, u"035720"_s),                  // 5: a code not asked for
    u"[09:00:03.500] 주문전송 종목:005930 매수 수량:10"_s, // 6: a notice of the engine
    line(u"09:00:04.000"_s, u"000660"_s),                  // 7: B
    line(u"09:00:05.000"_s, u"005930"_s),                  // 8: A
    line(u"15:00:01.000"_s, u"000660"_s),                  // 9: after the window
};

GroupingInputs inputs(const QString &filter)
{
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    inputs.filterText = [filter] { return filter; };
    return inputs;
}

// The titles of the lines' owners, "-" for none.
std::vector<QString> ownerTitles(const DayLineOwners &owners, const StockGrouping &grouping)
{
    std::vector<QString> titles;
    for (qsizetype i = 0; i < owners.lineCount(); ++i) {
        const qsizetype stock = owners.stockOf(i);
        titles.push_back(stock == DayLineOwners::NoStock
                             ? u"-"_s
                             : grouping.stocks[static_cast<std::size_t>(stock)].title);
    }
    return titles;
}

const std::vector<QString> DayOwners = {u"-"_s, u"-"_s, u"005930"_s, u"-"_s,      u"-"_s,
                                        u"-"_s, u"-"_s, u"000660"_s, u"005930"_s, u"-"_s};

TEST(DayLineOwners, EveryLineHasTheStockThatKeptItAndSkippedLinesNone)
{
    // A code named twice keeps its lines twice; each line still has one owner.
    for (const QString &filter : {u"005930 000660 251270"_s, u"005930 005930 000660 251270"_s}) {
        SCOPED_TRACE(filter.toStdString());
        const TestLog log{DayLines};
        const StockGrouping grouping = GroupStocks(LogLinesView::ofAnyLog(log), inputs(filter));
        const DayLineOwners owners(grouping, log.lineCount());
        EXPECT_EQ(ownerTitles(owners, grouping), DayOwners);
        EXPECT_EQ(owners.stockOf(-1), DayLineOwners::NoStock);
        EXPECT_EQ(owners.stockOf(log.lineCount()), DayLineOwners::NoStock);
    }
}

TEST(DayLineOwners, KeptLinePositionIsTheLinesRowInItsStock)
{
    const TestLog log{DayLines};
    const StockGrouping grouping =
        GroupStocks(LogLinesView::ofAnyLog(log), inputs(u"005930 005930 000660"_s));
    const StockLines &a = grouping.stocks[0];
    ASSERT_EQ(a.title, u"005930"_s);
    EXPECT_EQ(KeptLinePosition(a, 2), 0);
    EXPECT_EQ(KeptLinePosition(a, 8), 2); // the line's first row: 2 was kept twice
    EXPECT_EQ(KeptLinePosition(a, 7), -1);
    EXPECT_EQ(KeptLinePosition(a, 3), -1);
}

TEST(DayLineOwners, GrowsWithTheDayAndItsNewStocks)
{
    const QString filter = u"005930 000660 251270"_s;
    TestLog log{DayLines};
    StockGrouping grouping = GroupStocks(LogLinesView::ofAnyLog(log), inputs(filter));
    DayLineOwners owners(grouping, log.lineCount());

    log.lines << line(u"09:10:00.000"_s, u"000660"_s) // 10: B
              << line(u"09:10:01.000"_s, u"035720"_s) // 11: not asked for
              << line(u"09:10:02.000"_s, u"251270"_s) // 12: C, a new stock
              << u"짧음"_s;                           // 13: one token
    GroupAddedLines(LogLinesView::ofAnyLog(log), 10, 14, inputs(filter), grouping);
    owners.grow(grouping, 10, 14);
    std::vector<QString> expected = DayOwners;
    expected.insert(expected.end(), {u"000660"_s, u"-"_s, u"251270"_s, u"-"_s});
    EXPECT_EQ(ownerTitles(owners, grouping), expected);

    // A line the grouping cannot read ends its pass: the lines before it have their stocks.
    log.lines << line(u"09:11:00.000"_s, u"005930"_s)    // 14: A
              << u"[2024-11-16 09:00] 005930 현재가:1"_s // 15: no time
              << line(u"09:12:00.000"_s, u"005930"_s);   // 16: not reached
    EXPECT_THROW(GroupAddedLines(LogLinesView::ofAnyLog(log), 14, 17, inputs(filter), grouping),
                 ReplayError);
    owners.grow(grouping, 14, 17);
    expected.insert(expected.end(), {u"005930"_s, u"-"_s, u"-"_s});
    EXPECT_EQ(ownerTitles(owners, grouping), expected);
    EXPECT_LE(owners.bytes(), 4u * 17u);
}

TEST(DayLineOwners, ADayThatKeptNothingTakesItsFirstStockWhenItGrows)
{
    TestLog log{{u"[09:00:00.000] 경고 시세지연"_s}};
    StockGrouping grouping = GroupStocks(LogLinesView::ofAnyLog(log), inputs(QString()));
    DayLineOwners owners(grouping, log.lineCount());
    EXPECT_EQ(owners.stockOf(0), DayLineOwners::NoStock);

    log.lines << line(u"09:00:01.000"_s, u"005930"_s);
    GroupAddedLines(LogLinesView::ofAnyLog(log), 1, 2, inputs(QString()), grouping);
    owners.grow(grouping, 1, 2);
    EXPECT_EQ(ownerTitles(owners, grouping), (std::vector<QString>{u"-"_s, u"005930"_s}));
}

} // namespace
