// The generator's lines: values that move as an engine's do, and the odd field shapes
// that the readers' tests and the benchmarks rely on.
#include "genlog/DayLogGenerator.h"

#include "daylog/DayLogText.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// Drains the generator: nextLine fills `line` and returns false once the log is done, so the list
// holds every line in the order it was made, notices included.
QStringList generatedLines(const GeneratorOptions &options)
{
    DayLogGenerator generator(options);
    QStringList made;
    QString line;
    while (generator.nextLine(line))
        made.append(line);
    return made;
}

// Only seed, stock count and line count are set here; every other option keeps the
// GeneratorOptions default.
QStringList generatedLines(quint64 seed, qsizetype stocks, qsizetype lines)
{
    GeneratorOptions options;
    options.seed = seed;
    options.stocks = stocks;
    options.lines = lines;
    return generatedLines(options);
}

// Gives a QStringList the lineCount/line pair that LogLinesView::ofAnyLog reads through. It holds
// only a reference, so the list must outlive the view and the grouping made from it.
struct ListedLines
{
    const QStringList &lines;
    qsizetype lineCount() const { return lines.size(); }
    QStringView line(qsizetype index) const { return lines[index]; }
};

// The lines of the stock with the most lines, in file order.
QStringList longestStock(const QStringList &lines)
{
    // Groups by the second blank-separated word, which on a stock line is the six-digit code.
    // Notices carry their kind there and so form groups of their own. Only a strictly larger group
    // replaces the one kept, and std::map visits codes in sorted order, so on a tie the code that
    // sorts first wins.
    std::map<QString, QStringList> byCode;
    for (const QString &line : lines)
        byCode[line.section(u' ', 1, 1)].append(line);
    QStringList longest;
    for (const auto &[code, stock] : byCode) {
        if (stock.size() > longest.size())
            longest = stock;
    }
    return longest;
}

// The text after `label` up to the next blank (or the line's end).
QString after(const QString &line, const QString &label)
{
    // Only the first occurrence of `label` counts. For "... 현재가:12,345 저항:0" and label "현재가:" the
    // result is "12,345". A label missing from the line gives an empty string.
    const qsizetype at = line.indexOf(label);
    if (at < 0)
        return {};
    const qsizetype from = at + label.size();
    const qsizetype end = line.indexOf(u' ', from);
    // A negative `end` means no blank follows, and mid with a length of -1 takes the rest of the
    // line.
    return line.mid(from, end < 0 ? -1 : end - from);
}

double number(const QString &line, const QString &label)
{
    return after(line, label).remove(u',').toDouble();
}

// ---- Movement from one line of a stock to the next

double shareOfLinesWherePriceChanges(const QStringList &stock)
{
    // Counts the adjacent pairs whose price differs and divides by the number of pairs, size - 1.
    // The caller has asserted more than 3000 lines, so the divisor is never zero.
    int changes = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        changes += number(stock[i], u"현재가:"_s) != number(stock[i - 1], u"현재가:"_s) ? 1 : 0;
    return double(changes) / double(stock.size() - 1);
}

double meanStepOfTheMultiple(const QStringList &stock)
{
    // "배수: a b": the second value is the one plotted.
    const auto multiple = [](const QString &line) {
        // The first section keeps everything after the first "배수: ". The second takes its second
        // word, so "배수: 3.2 4.5 ..." gives 4.5.
        return line.section(u"배수: "_s, 1).section(u' ', 1, 1).toDouble();
    };
    double total = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        total += std::abs(multiple(stock[i]) - multiple(stock[i - 1]));
    // Mean absolute change per pair of neighbouring lines.
    return total / double(stock.size() - 1);
}

double checkLineCrossingsPerLine(const QStringList &stock)
{
    // The sign of ja1 - da1 tells which check line is above. A gap of exactly 0 counts as not
    // above, so reaching equality from above counts as a crossing.
    const auto gap = [](const QString &line) {
        return number(line, u"ja1: "_s) - number(line, u"da1: "_s);
    };
    int crossings = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        crossings += (gap(stock[i]) > 0) != (gap(stock[i - 1]) > 0) ? 1 : 0;
    // Crossings per pair of lines. The limit of 0.02 allows about one crossing every fifty lines.
    return double(crossings) / double(stock.size() - 1);
}

double symbolChangesPerLine(const QStringList &stock)
{
    int changes = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        changes += after(stock[i], u"현재기호:"_s) != after(stock[i - 1], u"현재기호:"_s) ? 1 : 0;
    return double(changes) / double(stock.size() - 1);
}

// These kinds are searched as substrings of the 순위 field, which can hold several kinds at once,
// each followed by its number.
const QStringList RankKinds = {u"배합"_s, u"실합"_s, u"호율"_s, u"호갯"_s, u"썅승"_s,
                               u"저항"_s, u"프금"_s, u"배간"_s, u"거래"_s, u"주상"_s};

bool kindOn(const QString &line, const QString &kind)
{
    // The leading blank keeps the search off any label that merely ends in "순위:". Using contains
    // lets a field such as "배합3실합5" count for both kinds.
    return after(line, u" 순위:"_s).contains(kind);
}

double largestShareOfAFlag(const QStringList &stock)
{
    // Takes, over all kinds, the largest fraction of lines on which the kind is present. The limit
    // of 0.25 means no single flag is on for more than a quarter of the lines.
    double largest = 0;
    for (const QString &kind : RankKinds) {
        int on = 0;
        for (const QString &line : stock)
            on += kindOn(line, kind) ? 1 : 0;
        largest = std::max(largest, double(on) / double(stock.size()));
    }
    return largest;
}

// Finds each kind's mean run length, lines on divided by runs, and keeps the shortest. For
// on,on,on,off,on,on: on = 5, runs = 2, mean 2.5. Kinds that never appear are skipped; if none
// appears, the result stays 1e9 and passes the at-least-4 check.
double shortestMeanRunOfAFlag(const QStringList &stock)
{
    double shortest = 1e9;
    for (const QString &kind : RankKinds) {
        int on = 0, runs = 0;
        for (qsizetype i = 0; i < stock.size(); ++i) {
            const bool now = kindOn(stock[i], kind);
            on += now ? 1 : 0;
            // A run starts on a line where the kind is present and either it is the first line or
            // the previous line lacked it.
            runs += now && (i == 0 || !kindOn(stock[i - 1], kind)) ? 1 : 0;
        }
        if (runs > 0)
            shortest = std::min(shortest, double(on) / runs);
    }
    return shortest;
}

// `name` becomes part of the gtest test name through the generator lambda below, so it must be
// made of letters, digits and underscores only.
struct MovementCase
{
    const char *name;
    std::function<double(const QStringList &)> measure;
    bool atMost; // the measure stays at or below the limit; otherwise at or above it
    double limit;
};

// Lets gtest print a parameter by its name in failure output instead of dumping the struct's
// bytes.
void PrintTo(const MovementCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongStockMovement : public ::testing::TestWithParam<MovementCase>
{
};

TEST_P(LongStockMovement, HoldsOnEverySeed)
{
    const MovementCase &c = GetParam();
    for (const quint64 seed : {1u, 2u, 3u}) {
        // Twenty stocks over 20000 lines leave the longest one well past 3000 lines, so each ratio
        // is taken over thousands of steps. ASSERT_GT ends the test if a seed gives a shorter
        // stock, before a measure could run on too few lines.
        const QStringList stock = longestStock(generatedLines(seed, 20, 20000));
        ASSERT_GT(stock.size(), 3000) << seed;
        const double measured = c.measure(stock);
        if (c.atMost)
            EXPECT_LE(measured, c.limit) << "seed " << seed;
        else
            EXPECT_GE(measured, c.limit) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Measures, LongStockMovement,
    ::testing::Values(
        // A few thousand lines over a day: most lines trade at the last line's price.
        MovementCase{"PriceChangesOnFewLines", shareOfLinesWherePriceChanges, true, 0.6},
        // The ratios drift: a step is small against their range of 0 to 25.
        MovementCase{"MultipleMovesByLittle", meanStepOfTheMultiple, true, 1.0},
        MovementCase{"CheckLinesCrossSeldom", checkLineCrossingsPerLine, true, 0.02},
        MovementCase{"SymbolsChangeNowAndThen", symbolChangesPerLine, true, 0.05},
        MovementCase{"FlagsAreOffMostOfTheTime", largestShareOfAFlag, true, 0.25},
        MovementCase{"FlagsComeInRuns", shortestMeanRunOfAFlag, false, 4}),
    [](const ::testing::TestParamInfo<MovementCase> &info) { return info.param.name; });

TEST(DayLogGenerator, CandlesHoldTheirPricesAndEndAtTheCurrentPrice)
{
    // The four captures are read below as low, open, close and high, in that order.
    const QRegularExpression candle(u"봉가격: (\\d+)/(\\d+)/(\\d+)/(\\d+)"_s);
    int full = 0;
    for (const QString &line : generatedLines(4, 30, 5000)) {
        const QRegularExpressionMatch match = candle.match(line);
        // Skips lines with no candle field and candles whose low is "0"; the second kind is a
        // separate shape that ShapeCase CandleWithALowOfZero requires.
        if (!match.hasMatch() || match.captured(1) == u"0"_s)
            continue;
        ++full;
        const int low = match.captured(1).toInt();
        const int open = match.captured(2).toInt();
        const int close = match.captured(3).toInt();
        const int high = match.captured(4).toInt();
        ASSERT_LE(low, std::min(open, close)) << line.toStdString();
        ASSERT_GE(high, std::max(open, close)) << line.toStdString();
        // The price goes through number(), so "12,345" becomes 12345 and is then truncated to int
        // to match the whole-number close.
        ASSERT_EQ(close, static_cast<int>(number(line, u"현재가:"_s))) << line.toStdString();
    }
    // Of the 5000 stock lines, more than 4000 must carry a full candle that passed the checks
    // above.
    EXPECT_GT(full, 4000);
}

// ---- Lines of no stock

bool isStockLine(const QString &line)
{
    // Anchored at the line's start: a first word, a blank, six digits, a blank, then "시간:". A
    // notice has its kind where the code would be, so it fails. The regex is static, so it is
    // compiled once.
    static const QRegularExpression stockHead(u"^\\S+ \\d{6} 시간:"_s);
    return stockHead.match(line).hasMatch();
}

TEST(DayLogGenerator, NoticesOfTheEngineFollowAFewLinesAndTheGroupingPassesThemBy)
{
    const QStringList kinds = {u"주문전송"_s, u"체결"_s, u"경고"_s};
    std::map<QString, int> kindsSeen;
    for (const quint64 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const QStringList lines = generatedLines(seed, 30, 5000);
        qsizetype stockLines = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (isStockLine(lines[i])) {
                ++stockLines;
                continue;
            }
            // A notice: after a line of a stock, at its time, with a word for a code.
            ASSERT_GT(i, 0);
            ASSERT_TRUE(isStockLine(lines[i - 1])) << lines[i].toStdString();
            const QStringList words = lines[i].split(u' ');
            ASSERT_GE(words.size(), 3) << lines[i].toStdString();
            // A notice shares the first word, the time stamp, with the stock line just before it.
            EXPECT_EQ(words[0], lines[i - 1].section(u' ', 0, 0));
            ASSERT_TRUE(kinds.contains(words[1])) << lines[i].toStdString();
            ++kindsSeen[words[1]];
            // The notice names that same stock: " 종목:" followed by the previous line's code.
            EXPECT_TRUE(lines[i].contains(u" 종목:"_s + lines[i - 1].section(u' ', 1, 1)));
        }
        // --lines counts the lines of the stocks; about one in seventy brings a notice.
        EXPECT_EQ(stockLines, 5000);
        // Five thousand lines at about one notice in seventy is some 71 notices. The bounds of 25
        // and 150 leave room for every seed.
        EXPECT_GE(lines.size() - stockLines, 25);
        EXPECT_LE(lines.size() - stockLines, 150);

        // The grouping reads the notices' times and keeps every line of a stock, no notice.
        GroupingInputs inputs;
        // 09:00 to 15:00 covers every generated time stamp; the shape test below allows only hours
        // 09 to 14.
        inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
        const StockGrouping grouping =
            GroupStocks(LogLinesView::ofAnyLog(ListedLines{lines}), inputs);
        qsizetype kept = 0;
        for (const StockLines &stock : grouping.stocks) {
            kept += static_cast<qsizetype>(stock.lines.size());
            // Every index the grouping keeps must point at a stock line. Together with the total
            // of 5000, this means no stock line is lost and no notice is kept.
            for (const qsizetype index : stock.lines)
                ASSERT_TRUE(isStockLine(lines[index])) << lines[index].toStdString();
        }
        EXPECT_EQ(kept, 5000);
    }
    // Counts are summed over the three seeds, so each kind must appear at least once somewhere,
    // not under every seed.
    for (const QString &kind : kinds)
        EXPECT_GT(kindsSeen[kind], 0) << kind.toStdString();
}

TEST(DayLogGenerator, NoticesAreWrittenInTheLogsEncoding)
{
    GeneratorOptions options;
    options.seed = 5;
    options.stocks = 10;
    options.lines = 3000;
    // The lines as made in memory serve as the reference. The same options are then turned into
    // bytes in each encoding, relying on the same options giving the same lines.
    const QStringList lines = generatedLines(options);
    // Guards the comparison below: at least one notice must be present, or the test would say
    // nothing about how notices are encoded.
    ASSERT_GT(std::count_if(lines.begin(), lines.end(),
                            [](const QString &line) { return !isStockLine(line); }),
              0);
    for (const GeneratedEncoding encoding :
         {GeneratedEncoding::Cp949, GeneratedEncoding::Utf8, GeneratedEncoding::Utf16LeBom}) {
        options.encoding = encoding;
        const DayLogText text = DayLogText::fromBytes(GenerateDayLog(options));
        ASSERT_EQ(text.lineCount(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            ASSERT_EQ(text.line(i), lines[i]) << static_cast<int>(encoding);
    }
}

// ---- The shapes others rely on

struct ShapeCase
{
    const char *name;
    // UTF-16 literals keep the Hangul labels intact; QString::fromUtf16 turns the pattern into a
    // regex.
    const char16_t *pattern;
};

void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class GeneratedShape : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(GeneratedShape, AppearsInAnOrdinaryLog)
{
    const QRegularExpression pattern(QString::fromUtf16(GetParam().pattern));
    // A malformed pattern would match nothing and look like a missing shape, so its validity is
    // checked first.
    ASSERT_TRUE(pattern.isValid());
    for (const quint64 seed : {1u, 2u, 3u}) {
        const QStringList lines = generatedLines(seed, 30, 3000);
        // Each shape must occur in at least one line under each of the three seeds. A shape that
        // is rare enough to be missed by one seed fails.
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return pattern.match(line).hasMatch();
        });
        EXPECT_TRUE(found) << "seed " << seed;
    }
}

// "TwoRankKinds" needs two runs of non-digits, each followed by digits, in one 순위 field.
// "NoSymbols" needs the 20봉기호 label right after an empty 현재기호.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GeneratedShape,
    ::testing::Values(
        ShapeCase{"TimeStampWithMilliseconds",
                  uR"(^\[(09|1[0-4]):\d\d:\d\d\.\d{3}\] \d{6} 시간:\d{6} )"},
        ShapeCase{"PriceWithThousandsSeparator", u"현재가:\\d{1,2},\\d{3} "},
        ShapeCase{"NoCandleField", u"현재가:[\\d,]+ 저항:"},
        ShapeCase{"CandleWithALowOfZero", u" 봉가격: 0/\\d+/\\d+/\\d+ "},
        ShapeCase{"FullCandle", u" 봉가격: [1-9]\\d*/\\d+/\\d+/\\d+ "},
        ShapeCase{"NoResistance", u" 저항:0 "}, ShapeCase{"Resistance", u" 저항:[1-9]\\d* "},
        ShapeCase{"NegativeProgramAmount", u" 프금액: -\\d+ "},
        ShapeCase{"NoRankKind", u" 순위:- "}, ShapeCase{"TwoRankKinds", u" 순위:\\D+\\d+\\D+\\d+ "},
        ShapeCase{"NoSymbols", u" 현재기호: 20봉기호:"},
        ShapeCase{"LeadSymbol", u" 현재기호:[jd=탈]"}, ShapeCase{"UpperCaseS", u" 현재기호:\\S*S"},
        ShapeCase{"AllThreeCandlePiecesSsang", u"20봉기호: 썅\\S* 썅\\S* 썅"},
        ShapeCase{"CandlePieceSsat", u"20봉기호: .*썃.* ja1:"},
        ShapeCase{"NegativeCheckLines", u" ja1: -0\\.\\d{3} da1: -0\\.\\d{2}"},
        ShapeCase{"FirstTradeMarker", u" 초봉체결금:\\d+$"},
        ShapeCase{"CountMarker", u" 누적카운트:\\d+$"}),
    [](const ::testing::TestParamInfo<ShapeCase> &info) { return info.param.name; });

} // namespace
