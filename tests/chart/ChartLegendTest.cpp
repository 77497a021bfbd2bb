// The chart's legend: its entries, the tick that hides a series on the chart while its points
// go on arriving, and the chart left exactly as it was when the legend is closed.
#include "chart/ChartLegend.h"

#include "ChartTestSupport.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using namespace velmorant::testing;

namespace {

class ChartLegendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart = shownChart({1200, 700});
        plotMadeUpLines(*chart, Steps);
        chart->replotNow();
        plainPicture = chart->renderImage();
    }

    // A click in the middle of the series' legend entry.
    void clickEntry(Series series)
    {
        for (const LegendEntry &entry : chart->legendEntries()) {
            if (entry.series == series) {
                const QPoint at = entry.row.center().toPoint() - chart->customPlot()->pos();
                mouse(chart->customPlot(), QEvent::MouseButtonPress, at, Qt::LeftButton,
                      Qt::LeftButton);
                mouse(chart->customPlot(), QEvent::MouseButtonRelease, at, Qt::LeftButton,
                      Qt::NoButton);
                chart->replotNow();
                return;
            }
        }
        ADD_FAILURE() << "no legend entry";
    }

    static constexpr int Steps = 40;
    std::unique_ptr<ChartView> chart;
    QImage plainPicture;
};

TEST_F(ChartLegendTest, OneTickedEntryPerSeriesInTableOrderAtThePlotsLeft)
{
    EXPECT_TRUE(chart->legendEntries().empty()); // hidden until shown
    chart->setLegendVisible(true);
    chart->replotNow();
    const std::vector<LegendEntry> entries = chart->legendEntries();
    ASSERT_EQ(entries.size(), SeriesLayout.size());
    const QRect plot = chart->plotArea();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].series, SeriesLayout[i].series);
        EXPECT_EQ(entries[i].text, LegendText(SeriesLayout[i]));
        EXPECT_TRUE(entries[i].checked);
        EXPECT_TRUE(plot.contains(entries[i].row.toAlignedRect()));
        EXPECT_EQ(entries[i].checkBox.left(), entries[0].checkBox.left()); // left-aligned
        if (i > 0) {
            EXPECT_GE(entries[i].row.top(), entries[i - 1].row.bottom());
        }
    }
    EXPECT_LT(entries[0].row.left() - plot.left(), 20);
    EXPECT_EQ(ChartLegend::font().family(), u"Lucida Console"_s);
    EXPECT_EQ(ChartLegend::font().pixelSize(), 12);
    // It stands over the plot, which keeps its size.
    EXPECT_EQ(chart->plotArea(), plot);
    EXPECT_NE(chart->renderImage(), plainPicture);
}

struct HiddenCase
{
    const char *name;
    Series series;
};

void PrintTo(const HiddenCase &c, std::ostream *out)
{
    *out << c.name;
}

class LegendTick : public ChartLegendTest, public ::testing::WithParamInterface<HiddenCase>
{
};

// Unticked, a series is no longer drawn but keeps every point, old and new; ticked again,
// the chart is drawn as if it had never been hidden.
TEST_P(LegendTick, HidesTheSeriesWhileItKeepsReceivingPoints)
{
    const Series series = GetParam().series;
    chart->setLegendVisible(true);
    chart->replotNow();
    const QImage withLegend = chart->renderImage();

    clickEntry(series);
    EXPECT_FALSE(chart->seriesShown(series));
    EXPECT_FALSE(chart->plottable(series)->visible());
    const QImage hidden = chart->renderImage();
    EXPECT_NE(hidden, withLegend);

    const std::size_t before = pointsOf(*chart, series).size();
    PlotLine(madeUpLine(3 * Steps), *chart, NumberFormat{}); // one with a resistance
    EXPECT_GT(pointsOf(*chart, series).size(), before);
    chart->clearAllSeries();
    plotMadeUpLines(*chart, Steps);
    chart->replotNow();
    EXPECT_EQ(chart->renderImage(), hidden);

    clickEntry(series);
    EXPECT_TRUE(chart->seriesShown(series));
    EXPECT_EQ(chart->renderImage(), withLegend);
}

INSTANTIATE_TEST_SUITE_P(Series, LegendTick,
                         ::testing::Values(HiddenCase{"Candles", Series::Series13},
                                           HiddenCase{"CheckLineWithSymbolLabels",
                                                      Series::Series14},
                                           HiddenCase{"Resistance", Series::Series9},
                                           HiddenCase{"LevelLine", Series::Series1},
                                           HiddenCase{"Bars", Series::Series10},
                                           HiddenCase{"FlagPoints", Series::Series31}),
                         [](const auto &info) { return std::string(info.param.name); });

// The shaded band lies between da1 and ja1: with either line hidden it is not drawn. Hidden,
// a line's values matter to nothing drawn, so the chart equals one where that line lies on
// the side of the other where no band is filled.
struct BandCase
{
    const char *name;
    Series hidden;
    float LineValues::*moved; // the hidden line's value, moved so that no band is filled
    float offset;             // from the other line's value
    float LineValues::*other;
};

void PrintTo(const BandCase &c, std::ostream *out)
{
    *out << c.name;
}

class BandWithHiddenLine : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandWithHiddenLine, IsNotDrawn)
{
    const BandCase &c = GetParam();
    const auto picture = [&c](bool moved, bool hidden) {
        std::unique_ptr<ChartView> chart = shownChart({1200, 700});
        for (int k = 0; k < 40; ++k) {
            LineValues line = madeUpLine(k);
            if (moved)
                line.*c.moved = line.*c.other + c.offset;
            PlotLine(line, *chart, NumberFormat{});
        }
        chart->setLegendVisible(true);
        chart->setSeriesShown(c.hidden, !hidden);
        chart->replotNow();
        return chart->renderImage();
    };
    EXPECT_NE(picture(false, false), picture(true, false)); // shown, the band is there
    EXPECT_EQ(picture(false, true), picture(true, true));
}

INSTANTIATE_TEST_SUITE_P(Lines, BandWithHiddenLine,
                         ::testing::Values(BandCase{"Ja1Hidden", Series::Series14, &LineValues::ja1,
                                                    -5.0f, &LineValues::da1},
                                           BandCase{"Da1Hidden", Series::Series20, &LineValues::da1,
                                                    5.0f, &LineValues::ja1}),
                         [](const auto &info) { return std::string(info.param.name); });

// A hidden series does not count for its band's automatic scale.
TEST_F(ChartLegendTest, AHiddenSeriesLeavesItsBandsScale)
{
    chart->clearAllSeries();
    for (int k = 0; k < Steps; ++k) {
        LineValues line = madeUpLine(k);
        line.middlevalue = 5000; // far above every price
        PlotLine(line, *chart, NumberFormat{});
    }
    chart->setLegendVisible(true);
    chart->replotNow();
    const QCPAxis *prices = chart->plottable(Series::Series13)->valueAxis();
    EXPECT_GE(prices->range().upper, 5000);
    clickEntry(Series::Series9);
    EXPECT_LT(prices->range().upper, 2000);
}

// Closing the legend draws every series again, ticked or not, and the chart is exactly
// the one that never showed a legend; opening it again brings the ticks back.
TEST_F(ChartLegendTest, ClosedTheChartIsAsWithoutALegend)
{
    chart->setLegendVisible(true);
    clickEntry(Series::Series1);
    clickEntry(Series::Series13);
    chart->setLegendVisible(false);
    chart->replotNow();
    EXPECT_TRUE(chart->plottable(Series::Series1)->visible());
    EXPECT_EQ(chart->renderImage(), plainPicture);
    EXPECT_FALSE(chart->seriesShown(Series::Series1)); // the tick is kept

    // A click where the legend stood is an ordinary click of the chart.
    const QPoint where = chart->plotArea().topLeft() + QPoint(30, 30) - chart->customPlot()->pos();
    mouse(chart->customPlot(), QEvent::MouseButtonPress, where, Qt::LeftButton, Qt::LeftButton);
    mouse(chart->customPlot(), QEvent::MouseButtonRelease, where, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(chart->seriesShown(Series::Series1));

    chart->setLegendVisible(true);
    chart->replotNow();
    EXPECT_FALSE(chart->plottable(Series::Series1)->visible());
    EXPECT_FALSE(chart->plottable(Series::Series13)->visible());
}

} // namespace
