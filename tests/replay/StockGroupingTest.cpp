/*
 * Checks how GroupStocks sorts a day log's lines into one column of line indices per stock code,
 * and how the stocks are then ordered for replay. A line is kept when its time falls inside the
 * window at whole seconds and its code token reads as a 32-bit integer. With a filter, the code
 * must also equal a listed entry. The window and filter are fetched once per line through
 * callbacks. OrderStocks fills array_hoga_no with the replay order and array_hoga_int with the
 * matching line counts. Further cases compare GroupStocksAtOnce with one pass, and extend an
 * existing grouping with GroupAddedLines.
 */
#include "replay/StockGrouping.h"

#include "TestLog.h"
#include "daylog/DayLogText.h"
#include "replay/ReplayError.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace velmorant;
using ::testing::ElementsAre;
using velmorant::testing::TestLog;

namespace {

// Builds "[time] code rest"; the default rest carries only a price.
QString line(const QString &time, const QString &code, const QString &rest = u"현재가:100"_s)
{
    return u"[%1] %2 %3"_s.arg(time, code, rest);
}

// Wraps a fixed window and filter in the callbacks GroupStocks takes; pump is left as it is.
GroupingInputs fixedInputs(QTime from, QTime to, const QString &filter)
{
    GroupingInputs inputs;
    inputs.timeWindow = [from, to] { return TimeWindow{from, to}; };
    inputs.filterText = [filter] { return filter; };
    return inputs;
}

// Groups with the given filter and, by default, the 09:00:00 to 15:00:00 window.
StockGrouping group(const TestLog &log, const QString &filter = {}, QTime from = QTime(9, 0, 0),
                    QTime to = QTime(15, 0, 0))
{
    return GroupStocks(LogLinesView::ofAnyLog(log), fixedInputs(from, to, filter));
}

// Titles with their line indices, in first-occurrence order.
std::vector<std::pair<QString, std::vector<qsizetype>>> columns(const StockGrouping &grouping)
{
    std::vector<std::pair<QString, std::vector<qsizetype>>> result;
    for (const StockLines &stock : grouping.stocks)
        result.emplace_back(stock.title, stock.lines);
    return result;
}

using Columns = std::vector<std::pair<QString, std::vector<qsizetype>>>;

TEST(StockGrouping, WindowBoundsAreInclusiveAtOneSecond)
{
    // Line milliseconds are dropped before comparing. 15:00:00.999 counts as 15:00:00 and is kept,
    // 08:59:59.999 is 08:59:59 and is not, and 15:00:01.000 is past the end.
    const TestLog log{{line(u"08:59:59.999"_s, u"005930"_s), line(u"09:00:00.000"_s, u"005930"_s),
                       line(u"12:00:00.500"_s, u"000660"_s), line(u"15:00:00.000"_s, u"005930"_s),
                       line(u"15:00:00.999"_s, u"005930"_s), line(u"15:00:01.000"_s, u"005930"_s)}};
    const StockGrouping grouping = group(log);
    EXPECT_EQ(columns(grouping), (Columns{{u"005930"_s, {1, 3, 4}}, {u"000660"_s, {2}}}));
    // The row count is the longest stock's line count, 3 for 005930.
    EXPECT_EQ(grouping.rowCount(), 3);
}

TEST(StockGrouping, WindowBoundsIgnoreMillisecondsOfThePickers)
{
    const TestLog log{{line(u"10:00:00.000"_s, u"005930"_s), line(u"10:00:01.000"_s, u"005930"_s)}};
    // Read with milliseconds, this window would run backwards. At whole seconds it runs from
    // 10:00:00 to 10:00:00, which keeps the first line only.
    const StockGrouping grouping = group(log, {}, QTime(10, 0, 0, 900), QTime(10, 0, 0, 100));
    EXPECT_EQ(columns(grouping), (Columns{{u"005930"_s, {0}}}));
}

TEST(StockGrouping, NoKeptLineLeavesOneEmptyColumn)
{
    const TestLog log{{line(u"10:00:00.000"_s, u"005930"_s)}};
    // A window from 15:00 to 09:00 keeps nothing. The grouping then holds one stock with an empty
    // title and no lines, and still reports one row.
    const StockGrouping grouping = group(log, {}, QTime(15, 0, 0), QTime(9, 0, 0));
    EXPECT_EQ(columns(grouping), (Columns{{QString(), {}}}));
    EXPECT_EQ(grouping.rowCount(), 1);
    // Both arrays describe that empty stock: position 0 with 0 lines.
    EXPECT_THAT(grouping.array_hoga_int, ElementsAre(0));
    EXPECT_THAT(grouping.array_hoga_no, ElementsAre(0));
}

TEST(StockGrouping, EmptyLogLeavesOneEmptyColumn)
{
    const StockGrouping grouping = group(TestLog{});
    EXPECT_EQ(columns(grouping), (Columns{{QString(), {}}}));
}

// One filter case: a name for the test id, the filter text and the expected columns.
struct FilterCase
{
    const char *name;
    QString filter;
    Columns expected;
};

class StockFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(StockFilterTest, KeepsTheListedCodes)
{
    const TestLog log{{line(u"09:10:00.000"_s, u"005930"_s), line(u"09:11:00.000"_s, u"000660"_s),
                       line(u"09:12:00.000"_s, u"A005930"_s), line(u"09:13:00.000"_s, u"005930"_s),
                       line(u"09:14:00.000"_s, u"035720"_s)}};
    EXPECT_EQ(columns(group(log, GetParam().filter)), GetParam().expected);
}

// Columns follow the order in which codes first appear in the log, whatever order the filter lists
// them in.
const Columns everyNumericCode{{u"005930"_s, {0, 3}}, {u"000660"_s, {1}}, {u"035720"_s, {4}}};
const Columns emptyGrid{{QString(), {}}};

// Entries are split on spaces and tabs only, and quotes around an entry are dropped. An entry
// matches only the whole code as text, so 5930 never matches 005930. An entry listed twice adds
// each of its lines twice.
INSTANTIATE_TEST_SUITE_P(
    Filters, StockFilterTest,
    ::testing::Values(
        FilterCase{"Empty", u""_s, everyNumericCode},
        FilterCase{"Blank", u" \t "_s, everyNumericCode},
        FilterCase{"TwoCodes", u"005930 000660"_s, {{u"005930"_s, {0, 3}}, {u"000660"_s, {1}}}},
        FilterCase{"TabsAndPadding",
                   u"\t000660\t\t005930 "_s,
                   {{u"005930"_s, {0, 3}}, {u"000660"_s, {1}}}},
        FilterCase{"CommaJoined", u"005930,000660"_s, emptyGrid},
        FilterCase{"FiveCharacters", u"59300"_s, emptyGrid},
        FilterCase{"FivePadded", u"   5930 "_s, emptyGrid},
        FilterCase{"ShortEntryNeverMatchesLeadingZeros", u"5930 000660"_s, {{u"000660"_s, {1}}}},
        FilterCase{"LetterCodeSkippedEvenWhenListed", u"A005930 035720"_s, {{u"035720"_s, {4}}}},
        FilterCase{"ListedTwiceAppendsTwice", u"005930 005930"_s, {{u"005930"_s, {0, 0, 3, 3}}}},
        FilterCase{"QuotedEntry", u"\"005930\" x"_s, {{u"005930"_s, {0, 3}}}}),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return info.param.name; });

TEST(StockGrouping, CodeMustReadAsA32BitInteger)
{
    // Kept codes include hex with 0x or $ and negative numbers. 12.5, 2147483648 (one past the
    // 32-bit maximum) and a bare 0x are skipped. 0x1F and 0x1f give two stocks and the quoted
    // code's title loses its quotes, so stocks are keyed by text, not by value.
    const TestLog log{{line(u"09:10:00.000"_s, u"0x1F"_s), line(u"09:10:01.000"_s, u"$ff"_s),
                       line(u"09:10:02.000"_s, u"12.5"_s), line(u"09:10:03.000"_s, u"2147483647"_s),
                       line(u"09:10:04.000"_s, u"2147483648"_s), line(u"09:10:05.000"_s, u"-7"_s),
                       line(u"09:10:06.000"_s, u"0x1f"_s), line(u"09:10:07.000"_s, u"\"005930\""_s),
                       line(u"09:10:08.000"_s, u"0x"_s)}};
    // Titles are the code tokens as written: case and leading zeros kept.
    EXPECT_EQ(columns(group(log)), (Columns{{u"0x1F"_s, {0}},
                                            {u"$ff"_s, {1}},
                                            {u"2147483647"_s, {3}},
                                            {u"-7"_s, {5}},
                                            {u"0x1f"_s, {6}},
                                            {u"005930"_s, {7}}}));
}

TEST(StockGrouping, LinesOfOneTokenAreSkippedWithoutReadingTheirTime)
{
    // Lines with at most one token, including empty and blank lines, are dropped before their time
    // is read, so the last line's bracket text raises no error.
    const TestLog log{{u"=====header====="_s, u""_s, u"   "_s, line(u"09:10:00.000"_s, u"005930"_s),
                       u"[2024-11-16]"_s}};
    EXPECT_EQ(columns(group(log)), (Columns{{u"005930"_s, {3}}}));
}

TEST(StockGrouping, UnreadableTimeEndsThePassWithItsLineNumber)
{
    // The third file line does not hold a clock time where the pass reads it.
    const TestLog log{{u"day-log"_s, line(u"09:10:00.000"_s, u"005930"_s),
                       u"[2024-11-16 09:10:00] 005930 현재가:100"_s,
                       line(u"09:11:00.000"_s, u"005930"_s)}};
    try {
        group(log);
        FAIL() << "no error";
    } catch (const ReplayError &error) {
        EXPECT_EQ(error.lineNumber(), 3);
        EXPECT_FALSE(error.reason().isEmpty());
    }
}

TEST(StockGrouping, TimeIsReadEvenWhenTheCodeIsNotNumeric)
{
    // The first token is read as a time before the code is looked at, so a line that its code
    // would have excluded still throws.
    const TestLog log{{u"Velmorant engine 2.1"_s}};
    EXPECT_THROW(group(log), ReplayError);
}

TEST(StockGrouping, TimeComesFromCharactersTwoToNineOnly)
{
    // Characters 1, 4 and 7 are not examined; what follows the ninth is ignored.
    const TestLog log{{u"x10a20b30xyz 005930"_s, u"x14a59b59 000660"_s, u"x15a00b01 000660"_s}};
    EXPECT_EQ(columns(group(log)), (Columns{{u"005930"_s, {0}}, {u"000660"_s, {1}}}));
}

// A log that hands out exactly the start asked for, the least a log may give.
struct HeadCuttingLog : TestLog
{
    // Gives the first units characters, or the whole line when it is shorter.
    QStringView lineHead(qsizetype index, qsizetype units) const
    {
        return line(index).first(std::min(units, line(index).size()));
    }
};

TEST(StockGrouping, CodeIsReadAlikeWhereverTheStartOfTheLineIsCut)
{
    // The code's closing quote, its doubled quote and its end fall on every place around
    // the start that the pass reads first; only the whole line tells them apart.
    HeadCuttingLog log;
    std::vector<qsizetype> kept;
    for (int pad = 0; pad < 80; ++pad) {
        // Five lines per pad: two codes with a doubled quote inside, a quoted code, a bare code
        // and a code ending in a letter. Only the third and fourth are kept.
        const QString time = u"[09:10:00"_s + QString(pad, u'x') + u"]"_s;
        log.lines.append(time + u" \"005930\"\"7\" 현재가:100"_s); // code 005930"7: skipped
        log.lines.append(time + u" \"005930\"\"\" 현재가:100"_s);  // code 005930": skipped
        // Pushing the size before the append records the index the next line receives.
        kept.push_back(log.lines.size());
        log.lines.append(time + u" \"005930\" 현재가:100"_s);
        kept.push_back(log.lines.size());
        log.lines.append(time + u" 005930 현재가:100"_s);
        log.lines.append(time + u" 00593x 현재가:100"_s);
    }
    const GroupingInputs inputs = fixedInputs(QTime(9, 0, 0), QTime(15, 0, 0), {});
    EXPECT_EQ(columns(GroupStocks(LogLinesView::ofAnyLog(log), inputs)),
              (Columns{{u"005930"_s, kept}}));
    // The same lines viewed as a plain TestLog must group the same way.
    EXPECT_EQ(
        columns(GroupStocks(LogLinesView::ofAnyLog(static_cast<const TestLog &>(log)), inputs)),
        (Columns{{u"005930"_s, kept}}));
}

TEST(StockGrouping, ShortThirdFieldIsAnError)
{
    // Characters 2 to 9 are 10-20-3), so the seconds part is one digit and a parenthesis; the time
    // does not read and the pass throws.
    const TestLog log{{u"(10-20-3) 000660"_s}};
    EXPECT_THROW(group(log), ReplayError);
}

TEST(StockGrouping, WindowAndFilterAreReadAgainForEveryLine)
{
    const TestLog log{{line(u"09:10:00.000"_s, u"005930"_s), line(u"09:11:00.000"_s, u"000660"_s),
                       line(u"09:12:00.000"_s, u"005930"_s), line(u"09:13:00.000"_s, u"000660"_s)}};
    int filterReads = 0;
    int windowReads = 0;
    GroupingInputs inputs;
    // The user types a filter after the second line has been read.
    inputs.filterText = [&filterReads] { return filterReads++ < 2 ? QString() : u"000660"_s; };
    inputs.timeWindow = [&windowReads] {
        ++windowReads;
        return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)};
    };
    const StockGrouping grouping = GroupStocks(LogLinesView::ofAnyLog(log), inputs);
    EXPECT_EQ(columns(grouping), (Columns{{u"005930"_s, {0}}, {u"000660"_s, {1, 3}}}));
    // Each callback is read once per line, four times in all.
    EXPECT_EQ(filterReads, 4);
    EXPECT_EQ(windowReads, 4);
}

TEST(StockGrouping, PumpsAtEveryLineAndAfterEachPassedTest)
{
    const TestLog log{{u"header"_s,                            // 1 pump
                       line(u"08:00:00.000"_s, u"005930"_s),   // 1: outside the window
                       line(u"09:10:00.000"_s, u"A005930"_s),  // 2: not a number
                       line(u"09:10:00.000"_s, u"005930"_s),   // 3: kept
                       line(u"09:11:00.000"_s, u"000660"_s)}}; // 3: kept
    int pumps = 0;
    GroupingInputs inputs = fixedInputs(QTime(9, 0, 0), QTime(15, 0, 0), {});
    inputs.pump = [&pumps] { ++pumps; };
    GroupStocks(LogLinesView::ofAnyLog(log), inputs);
    // Plus one for the exchange of the two equal counts.
    EXPECT_EQ(pumps, 1 + 1 + 2 + 3 + 3 + 1);
}

TEST(StockGrouping, LongestStockGivesTheRowCount)
{
    TestLog log;
    for (int i = 0; i < 7; ++i)
        log.lines.append(line(u"09:10:00.000"_s, i < 5 ? u"111111"_s : u"222222"_s));
    // Five lines of 111111 and two of 222222, so the row count follows the longer stock.
    const StockGrouping grouping = group(log);
    EXPECT_EQ(grouping.rowCount(), 5);
    EXPECT_THAT(grouping.array_hoga_int, ElementsAre(5, 2));
}

struct OrderCase
{
    // Line counts of the stocks in grouping order.
    std::vector<int> counts;
    // Expected array_hoga_no: stock indices in replay order.
    std::vector<qsizetype> order;
};

// Prints only the counts, which tell the cases apart in failure messages.
void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << ::testing::PrintToString(c.counts);
}

class StockOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(StockOrderTest, ExchangesAlsoOnEqualCounts)
{
    StockGrouping grouping;
    for (int count : GetParam().counts)
        grouping.stocks.push_back(StockLines{u"s"_s, std::vector<qsizetype>(count, 0)});
    // Equal counts do not keep grouping order: three stocks of 5 replay as 2, 1, 0, and in 10, 9,
    // 10 the later 10 goes first.
    OrderStocks(grouping, {});
    EXPECT_EQ(grouping.array_hoga_no, GetParam().order);
    std::vector<qint32> sorted(GetParam().counts.begin(), GetParam().counts.end());
    // Reverse iterators sort the counts from largest to smallest, the form array_hoga_int must
    // have.
    std::sort(sorted.rbegin(), sorted.rend());
    EXPECT_EQ(grouping.array_hoga_int, sorted);
}

INSTANTIATE_TEST_SUITE_P(Counts, StockOrderTest,
                         ::testing::Values(OrderCase{{5, 5, 5}, {2, 1, 0}},
                                           OrderCase{{7, 7, 3, 7}, {3, 1, 0, 2}},
                                           OrderCase{{2, 2, 1, 1}, {1, 0, 3, 2}},
                                           OrderCase{{4, 3, 2, 1}, {0, 1, 2, 3}},
                                           OrderCase{{10, 9, 10}, {2, 0, 1}}, OrderCase{{0}, {0}}));

TEST(StockGrouping, OrdersTheGroupedStocks)
{
    TestLog log;
    const QStringList codes = {u"100000"_s, u"200000"_s, u"300000"_s};
    const int counts[] = {10, 9, 10};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < counts[c]; ++i)
            log.lines.append(line(u"09:10:00.000"_s, codes[c]));
    // GroupStocks orders the stocks itself, so both arrays are already filled here.
    const StockGrouping grouping = group(log);
    EXPECT_THAT(grouping.array_hoga_no, ElementsAre(2, 0, 1));
    EXPECT_THAT(grouping.array_hoga_int, ElementsAre(10, 10, 9));
    EXPECT_EQ(grouping.rowCount(), 10);
}

// A long day log that decodes concurrently is grouped in two halves at once: the same
// stocks in the same order, with the same lines, as one pass over it with the same window
// and filter; and the first failing line of the log ends the pass, in either half.
struct HalvesCase
{
    const char *name;
    QString filter;
    std::vector<qsizetype> unreadable; // lines whose time does not read
};

class GroupedInHalves : public ::testing::TestWithParam<HalvesCase>
{
};

TEST_P(GroupedInHalves, GroupsAsOnePassWould)
{
    const HalvesCase &c = GetParam();
    constexpr int Lines = 40000;
    QByteArray bytes;
    for (int i = 0; i < Lines; ++i) {
        // Codes that come and go: some in the first half only, some in the second only,
        // most in both; times that leave some lines outside the window.
        const int code = i < Lines / 2 ? i % 37 : 20 + i % 41;
        // The minute advances every 700 lines, and the first 3000 lines are at hour 8, outside the
        // window.
        const int minute = (i / 700) % 60;
        const QString time =
            u"%1:%2:00.000"_s.arg(i < 3000 ? 8 : 10).arg(minute, 2, 10, QChar(u'0'));
        QString text = line(time, u"%1"_s.arg(100000 + code));
        if (std::find(c.unreadable.begin(), c.unreadable.end(), i) != c.unreadable.end())
            text = u"[2024-11-16 09:10:00] 100001 현재가:100"_s;
        bytes += text.toUtf8() + "\n";
    }
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    const LogLinesView view(log);
    // The comparison needs a view that decodes concurrently, so the case stops here otherwise.
    ASSERT_TRUE(view.decodesConcurrently());
    const TimeWindow window{QTime(9, 0, 0), QTime(15, 0, 0)};

    // The single pass yields either a grouping or the line number it failed at.
    std::optional<qsizetype> onePassFailure;
    StockGrouping onePass;
    try {
        onePass = GroupStocks(view, fixedInputs(window.from, window.to, c.filter));
    } catch (const ReplayError &error) {
        onePassFailure = error.lineNumber();
    }
    try {
        // GroupStocksAtOnce takes the window and filter as values rather than callbacks.
        const StockGrouping halves = GroupStocksAtOnce(view, window, c.filter, u':');
        // Halves that succeed must match a single pass that also succeeded, column by column and
        // in both arrays.
        ASSERT_FALSE(onePassFailure) << "no failure at line " << *onePassFailure;
        EXPECT_EQ(columns(halves), columns(onePass));
        EXPECT_EQ(halves.array_hoga_no, onePass.array_hoga_no);
        EXPECT_EQ(halves.array_hoga_int, onePass.array_hoga_int);
    } catch (const ReplayError &error) {
        // Halves that throw must name the line the single pass stopped at, the earliest bad line,
        // even when another bad line lies in the other half.
        ASSERT_TRUE(onePassFailure);
        EXPECT_EQ(error.lineNumber(), *onePassFailure);
    }
}

// With bad lines at 12000 and 31000, both runs must name the one at 12000.
INSTANTIATE_TEST_SUITE_P(
    StockGrouping, GroupedInHalves,
    ::testing::Values(HalvesCase{"every_code", {}, {}},
                      // 100003 only before the middle, 100058 only after, 100025 in both;
                      // 100025 listed twice takes each of its lines twice.
                      HalvesCase{"listed_codes", u"100003 100058 100025 100025"_s, {}},
                      HalvesCase{"failure_in_the_second_half", {}, {31000}},
                      HalvesCase{"failure_in_each_half", {}, {12000, 31000}},
                      HalvesCase{"failure_in_the_first_half", {}, {5000}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A day log that grew: its first lines grouped and ordered as a run did, then the lines it
// gained grouped into that.
struct AddedLinesCase
{
    const char *name;
    QStringList before;
    QStringList added;
    Columns columns;                    // first-occurrence order: stocks already there first
    std::vector<qsizetype> replayOrder; // array_hoga_no after the added lines
    std::vector<qint32> counts;         // array_hoga_int after the added lines
    // Stock indices GroupAddedLines returns for the stocks that gained lines, for example 0 and 1
    // when a known code and a new code both grew.
    std::vector<qsizetype> grown;
};

class GroupAddedLinesTest : public ::testing::TestWithParam<AddedLinesCase>
{
};

TEST_P(GroupAddedLinesTest, JoinsKnownCodesAndPlacesNewOnesLast)
{
    const AddedLinesCase &c = GetParam();
    // The grown log is the old lines followed by the new ones, so added lines get indices after
    // the old ones.
    const TestLog grown{c.before + c.added};
    StockGrouping grouping = group(TestLog{c.before});
    // Groups only the lines from before.size() to the end of the grown log, adding them to the
    // existing grouping in place.
    const std::vector<qsizetype> got =
        GroupAddedLines(LogLinesView::ofAnyLog(grown), c.before.size(), grown.lineCount(),
                        fixedInputs(QTime(9, 0, 0), QTime(15, 0, 0), {}), grouping);
    EXPECT_EQ(columns(grouping), c.columns);
    EXPECT_EQ(grouping.array_hoga_no, c.replayOrder);
    EXPECT_EQ(grouping.array_hoga_int, c.counts);
    EXPECT_EQ(got, c.grown);
}

// A known code takes new lines without moving in replay order; only its count changes, 1 becoming
// 3 for 005930. A new code is placed last. The empty stock left when nothing was kept is replaced
// by the first kept code, or stays as it is when the added lines keep nothing either.
INSTANTIATE_TEST_SUITE_P(
    StockGrouping, GroupAddedLinesTest,
    ::testing::Values(
        // 000660 replays first (two lines); a line of 005930 does not move it ahead.
        AddedLinesCase{"known_code_keeps_the_order",
                       {line(u"10:00:00.000"_s, u"005930"_s), line(u"10:00:01.000"_s, u"000660"_s),
                        line(u"10:00:02.000"_s, u"000660"_s)},
                       {line(u"10:00:03.000"_s, u"005930"_s), line(u"10:00:04.000"_s, u"005930"_s)},
                       {{u"005930"_s, {0, 3, 4}}, {u"000660"_s, {1, 2}}},
                       {1, 0},
                       {2, 3},
                       {0}},
        AddedLinesCase{"new_code_takes_the_last_position",
                       {line(u"10:00:00.000"_s, u"005930"_s)},
                       {line(u"10:00:01.000"_s, u"035720"_s),
                        line(u"16:00:00.000"_s, u"000660"_s), // outside the window
                        line(u"10:00:02.000"_s, u"005930"_s)},
                       {{u"005930"_s, {0, 3}}, {u"035720"_s, {1}}},
                       {0, 1},
                       {2, 1},
                       {0, 1}},
        AddedLinesCase{"first_kept_lines_replace_the_empty_stock",
                       {u"start"_s}, // one token: no time read
                       {line(u"10:00:00.000"_s, u"005930"_s)},
                       {{u"005930"_s, {1}}},
                       {0},
                       {1},
                       {0}},
        AddedLinesCase{"nothing_kept_leaves_the_empty_stock",
                       {},
                       {line(u"16:00:00.000"_s, u"005930"_s)},
                       {{QString(), {}}},
                       {0},
                       {0},
                       {}}),
    [](const ::testing::TestParamInfo<AddedLinesCase> &info) { return info.param.name; });
