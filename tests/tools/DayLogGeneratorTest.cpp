// The generator's lines: values that move as an engine's do, and the odd field shapes
// that the readers' tests and the benchmarks rely on.
#include "genlog/DayLogGenerator.h"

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

QStringList generatedLines(quint64 seed, qsizetype stocks, qsizetype lines)
{
    GeneratorOptions options;
    options.seed = seed;
    options.stocks = stocks;
    options.lines = lines;
    DayLogGenerator generator(options);
    QStringList made;
    QString line;
    while (generator.nextLine(line))
        made.append(line);
    return made;
}

// The lines of the stock with the most lines, in file order.
QStringList longestStock(const QStringList &lines)
{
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
    const qsizetype at = line.indexOf(label);
    if (at < 0)
        return {};
    const qsizetype from = at + label.size();
    const qsizetype end = line.indexOf(u' ', from);
    return line.mid(from, end < 0 ? -1 : end - from);
}

double number(const QString &line, const QString &label)
{
    return after(line, label).remove(u',').toDouble();
}

// ---- Movement from one line of a stock to the next

double shareOfLinesWherePriceChanges(const QStringList &stock)
{
    int changes = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        changes += number(stock[i], u"현재가:"_s) != number(stock[i - 1], u"현재가:"_s) ? 1 : 0;
    return double(changes) / double(stock.size() - 1);
}

double meanStepOfTheMultiple(const QStringList &stock)
{
    // "배수: a b": the second value is the one plotted.
    const auto multiple = [](const QString &line) {
        return line.section(u"배수: "_s, 1).section(u' ', 1, 1).toDouble();
    };
    double total = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        total += std::abs(multiple(stock[i]) - multiple(stock[i - 1]));
    return total / double(stock.size() - 1);
}

double checkLineCrossingsPerLine(const QStringList &stock)
{
    const auto gap = [](const QString &line) {
        return number(line, u"ja1: "_s) - number(line, u"da1: "_s);
    };
    int crossings = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        crossings += (gap(stock[i]) > 0) != (gap(stock[i - 1]) > 0) ? 1 : 0;
    return double(crossings) / double(stock.size() - 1);
}

double symbolChangesPerLine(const QStringList &stock)
{
    int changes = 0;
    for (qsizetype i = 1; i < stock.size(); ++i)
        changes += after(stock[i], u"현재기호:"_s) != after(stock[i - 1], u"현재기호:"_s) ? 1 : 0;
    return double(changes) / double(stock.size() - 1);
}

const QStringList RankKinds = {u"배합"_s, u"실합"_s, u"호율"_s, u"호갯"_s, u"썅승"_s,
                               u"저항"_s, u"프금"_s, u"배간"_s, u"거래"_s, u"주상"_s};

bool kindOn(const QString &line, const QString &kind)
{
    return after(line, u" 순위:"_s).contains(kind);
}

double largestShareOfAFlag(const QStringList &stock)
{
    double largest = 0;
    for (const QString &kind : RankKinds) {
        int on = 0;
        for (const QString &line : stock)
            on += kindOn(line, kind) ? 1 : 0;
        largest = std::max(largest, double(on) / double(stock.size()));
    }
    return largest;
}

double shortestMeanRunOfAFlag(const QStringList &stock)
{
    double shortest = 1e9;
    for (const QString &kind : RankKinds) {
        int on = 0, runs = 0;
        for (qsizetype i = 0; i < stock.size(); ++i) {
            const bool now = kindOn(stock[i], kind);
            on += now ? 1 : 0;
            runs += now && (i == 0 || !kindOn(stock[i - 1], kind)) ? 1 : 0;
        }
        if (runs > 0)
            shortest = std::min(shortest, double(on) / runs);
    }
    return shortest;
}

struct MovementCase
{
    const char *name;
    std::function<double(const QStringList &)> measure;
    bool atMost; // the measure stays at or below the limit; otherwise at or above it
    double limit;
};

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
    const QRegularExpression candle(u"봉가격: (\\d+)/(\\d+)/(\\d+)/(\\d+)"_s);
    int full = 0;
    for (const QString &line : generatedLines(4, 30, 5000)) {
        const QRegularExpressionMatch match = candle.match(line);
        if (!match.hasMatch() || match.captured(1) == u"0"_s)
            continue;
        ++full;
        const int low = match.captured(1).toInt();
        const int open = match.captured(2).toInt();
        const int close = match.captured(3).toInt();
        const int high = match.captured(4).toInt();
        ASSERT_LE(low, std::min(open, close)) << line.toStdString();
        ASSERT_GE(high, std::max(open, close)) << line.toStdString();
        ASSERT_EQ(close, static_cast<int>(number(line, u"현재가:"_s))) << line.toStdString();
    }
    EXPECT_GT(full, 4000);
}

// ---- The shapes others rely on

struct ShapeCase
{
    const char *name;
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
    ASSERT_TRUE(pattern.isValid());
    for (const quint64 seed : {1u, 2u, 3u}) {
        const QStringList lines = generatedLines(seed, 30, 3000);
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return pattern.match(line).hasMatch();
        });
        EXPECT_TRUE(found) << "seed " << seed;
    }
}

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
