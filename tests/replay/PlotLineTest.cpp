/*
 * Tests how PlotLine turns one line's read values into additions on a RecordingChart: the candle
 * goes at the step's X counted from zero, every other series at that X plus one, and a zero or
 * negative price adds nothing. The cases build values with timedLine, set the fields under test,
 * and count what lands in each series of SeriesLayout through totalPoints. An unreadable time
 * throws ConversionError before the chart changes.
 */
#include "replay/PlotLine.h"

#include "logrecords/RecordErrors.h"
#include "replay/RecordingChart.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// Gives a readable time, 09:15:30, with its hour, minute and second texts, plus the given price;
// every other field keeps its default, which the flagless test shows plots as zero and an empty
// label.
LineValues timedLine(qint64 price)
{
    LineValues values;
    values.hh = u"09"_s;
    values.mm = u"15"_s;
    values.ss = u"30"_s;
    values.logtime = u"09:15:30"_s;
    values.real_now = price;
    return values;
}

// The 22 level series with the field each plots.
std::vector<std::pair<Series, float LineValues::*>> levelFields()
{
    // Picks the level-band series from PlottedValueSeries with their member pointers, so tests can
    // set and check every level without naming each; the count of 22 in the tests below depends on
    // this selection.
    std::vector<std::pair<Series, float LineValues::*>> fields;
    for (const SeriesSpec *spec : PlottedValueSeries) {
        if (spec->band == Band::Levels)
            fields.emplace_back(spec->series, spec->value);
    }
    return fields;
}

qsizetype totalPoints(const RecordingChart &chart)
{
    qsizetype total = 0;
    for (const SeriesSpec &spec : SeriesLayout)
        total += chart.pointCount(spec.series);
    return total;
}

TEST(PlotLine, NoCurrentPriceAddsNothing)
{
    RecordingChart chart;
    // Zero, minus one and the lowest qint64 all count as no price; no throw despite the "::" time
    // shows the price is checked before the time is read.
    for (qint64 price : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()}) {
        LineValues values = timedLine(price);
        values.logtime = u"::"_s; // not even the time is read
        PlotLine(values, chart, NumberFormat{});
    }
    EXPECT_EQ(totalPoints(chart), 0);
}

TEST(PlotLine, FirstStepPutsTheCandleAtZeroAndEveryOtherPointAtOne)
{
    RecordingChart chart;
    LineValues values = timedLine(985);
    values.m1 = 970;
    values.m2 = 975;
    values.s1 = 985;
    values.s2 = 990;
    values.middlevalue = 990.5f;
    values.ja1 = 0.52f;
    values.da1 = -0.31f;
    values.simboljang = u"d킹"_s;
    // Distinct values (1.25, 1.75, 2.25, ...) make a series that plotted another level's field
    // fail its check.
    float level = 1.25f;
    for (const auto &[series, field] : levelFields()) {
        values.*field = level;
        level += 0.5f;
    }
    PlotLine(values, chart, NumberFormat{});

    ASSERT_EQ(chart.candles().size(), 1u);
    const RecordingChart::Candle &candle = chart.candles()[0];
    EXPECT_EQ(candle.x, 0);
    EXPECT_EQ(candle.label, u"09:15:30"_s);
    EXPECT_EQ(candle.low, 970);
    EXPECT_EQ(candle.open, 975);
    EXPECT_EQ(candle.close, 985);
    EXPECT_EQ(candle.high, 990);

    const auto onlyPoint = [&chart](Series series) {
        EXPECT_EQ(chart.points(series).size(), 1u) << static_cast<int>(series);
        return chart.points(series).at(0);
    };
    EXPECT_EQ(onlyPoint(Series::Series9).x, 1);
    EXPECT_EQ(onlyPoint(Series::Series9).y, 990.5);
    EXPECT_EQ(onlyPoint(Series::Series14).y, double(0.52f));
    EXPECT_EQ(onlyPoint(Series::Series14).label, u"d킹"_s);
    EXPECT_EQ(onlyPoint(Series::Series20).y, double(-0.31f));
    for (const auto &[series, field] : levelFields()) {
        const RecordingChart::Point point = onlyPoint(series);
        EXPECT_EQ(point.x, 1) << static_cast<int>(series);
        EXPECT_EQ(point.y, double(values.*field)) << static_cast<int>(series);
        EXPECT_TRUE(point.label.isEmpty());
    }
    EXPECT_EQ(chart.pointCount(Series::Series16), 0) << "the curve is derived, never plotted";
    // One candle, Series9, Series14 and Series20, and the 22 levels: 26 points, none in Series16.
    EXPECT_EQ(totalPoints(chart), 1 + 3 + 22);
}

TEST(PlotLine, LaterStepsMoveRightByOne)
{
    RecordingChart chart;
    for (int step = 0; step < 3; ++step)
        PlotLine(timedLine(1000 + step), chart, NumberFormat{});
    ASSERT_EQ(chart.candles().size(), 3u);
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(chart.candles()[step].x, step);
        EXPECT_EQ(chart.points(Series::Series30)[step].x, step + 1);
        EXPECT_EQ(chart.points(Series::Series14)[step].x, step + 1);
    }
}

TEST(PlotLine, NoLowOrNoCandleGivesAFlatCandleAtThePrice)
{
    // With m1 at zero, whether m2 is zero or 975, all four candle prices fall back to the current
    // price 985, and s1 and s2 are ignored.
    for (const auto &[m1, m2] : {std::pair{0, 0}, std::pair{0, 975}}) {
        RecordingChart chart;
        LineValues values = timedLine(985);
        values.m1 = m1;
        values.m2 = m2;
        values.s1 = 985;
        values.s2 = 990;
        PlotLine(values, chart, NumberFormat{});
        ASSERT_EQ(chart.candles().size(), 1u);
        const RecordingChart::Candle &candle = chart.candles()[0];
        EXPECT_EQ(candle.open, 985);
        EXPECT_EQ(candle.high, 985);
        EXPECT_EQ(candle.low, 985);
        EXPECT_EQ(candle.close, 985);
    }
}

TEST(PlotLine, CandlePricesAreNotCompared)
{
    RecordingChart chart;
    LineValues values = timedLine(500);
    // The values go through unsorted, so low 990, open 10, close 20 and high 30 stay as given.
    values.m1 = 990; // a "low" above the high
    values.m2 = 10;
    values.s1 = 20;
    values.s2 = 30;
    PlotLine(values, chart, NumberFormat{});
    const RecordingChart::Candle &candle = chart.candles().at(0);
    EXPECT_EQ(candle.low, 990);
    EXPECT_EQ(candle.open, 10);
    EXPECT_EQ(candle.close, 20);
    EXPECT_EQ(candle.high, 30);
}

TEST(PlotLine, EightDigitPriceIsExact)
{
    RecordingChart chart;
    // 99999999 needs 27 bits, so it stays exact only if it is not passed through a float, whose
    // 24-bit significand would round it.
    PlotLine(timedLine(99999999), chart, NumberFormat{});
    EXPECT_EQ(chart.candles().at(0).close, 99999999.0);
}

TEST(PlotLine, NoResistanceSkipsOnlySeries9)
{
    RecordingChart chart;
    LineValues first = timedLine(100);
    first.middlevalue = 0;
    PlotLine(first, chart, NumberFormat{});
    LineValues second = timedLine(100);
    second.middlevalue = -3;
    PlotLine(second, chart, NumberFormat{});
    LineValues third = timedLine(100);
    third.middlevalue = 101;
    PlotLine(third, chart, NumberFormat{});

    // All three steps still count: Series13 and Series1 get a point each time, and only the third
    // middlevalue, 101, reaches Series9.
    EXPECT_EQ(chart.pointCount(Series::Series13), 3);
    EXPECT_EQ(chart.pointCount(Series::Series1), 3);
    ASSERT_EQ(chart.points(Series::Series9).size(), 1u);
    EXPECT_EQ(chart.points(Series::Series9)[0].x, 3) << "at the X of its own step";
    // Series14's second point sits at X 2, so skipping Series9 on a step does not hold back the X
    // of later steps.
    EXPECT_EQ(chart.points(Series::Series14)[1].x, 2);
}

TEST(PlotLine, LineWithoutFlagsStillAddsZeroesAndAnEmptyLabel)
{
    RecordingChart chart;
    PlotLine(timedLine(100), chart, NumberFormat{});
    EXPECT_EQ(chart.points(Series::Series14).at(0).label, QString());
    for (const auto &[series, field] : levelFields())
        EXPECT_EQ(chart.points(series).at(0).y, 0.0);
}

TEST(PlotLine, LevelsOutsideTheBandArePlottedUnchanged)
{
    RecordingChart chart;
    LineValues values = timedLine(100);
    values.baehap = 15.5f;
    values.Ang9 = 16;
    values.Silmin = 20;
    values.Ang8 = -16;
    PlotLine(values, chart, NumberFormat{});
    EXPECT_EQ(chart.points(Series::Series31).at(0).y, 15.5);
    EXPECT_EQ(chart.points(Series::Series25).at(0).y, 16);
    EXPECT_EQ(chart.points(Series::Series30).at(0).y, 20);
    EXPECT_EQ(chart.points(Series::Series24).at(0).y, -16);
}

TEST(PlotLine, LabelComesFromTheTimeTexts)
{
    RecordingChart chart;
    LineValues values = timedLine(100);
    values.hh = u"9"_s;
    values.mm = u"5"_s;
    values.ss = u"7"_s;
    values.logtime = u"9:5:7"_s;
    PlotLine(values, chart, NumberFormat{});
    // The label keeps the time texts as written, without padding them to two digits.
    EXPECT_EQ(chart.candles().at(0).label, u"9:5:7"_s);
}

TEST(PlotLine, UnreadableTimeFailsBeforeAnythingIsAdded)
{
    for (const QString &logtime : {u"::"_s, u"09:15:"_s, u"25:00:00"_s}) {
        RecordingChart chart;
        // This first step adds the candle, Series14, Series20 and the 22 levels; Series9 stays
        // empty as middlevalue defaults to zero.
        PlotLine(timedLine(100), chart, NumberFormat{});
        LineValues values = timedLine(100);
        values.logtime = logtime;
        // A positive middlevalue would add a Series9 point, so the unchanged count below shows the
        // time is read before anything is added.
        values.middlevalue = 5;
        EXPECT_THROW(PlotLine(values, chart, NumberFormat{}), ConversionError);
        EXPECT_EQ(totalPoints(chart), 1 + 2 + 22) << "only the first step";
    }
}

TEST(PlotLine, ReadsTheTimeWithTheLocaleSeparator)
{
    RecordingChart chart;
    LineValues values = timedLine(100);
    values.logtime = u"09.15.30"_s;
    NumberFormat format;
    format.timeSeparator = u'.';
    PlotLine(values, chart, format);
    EXPECT_EQ(chart.candles().at(0).label, u"09:15:30"_s) << "the label always joins with ':'";
    values.logtime = u"09:15:30"_s;
    // With the separator set to '.', a colon-separated time no longer reads.
    EXPECT_THROW(PlotLine(values, chart, format), ConversionError);
}

} // namespace
