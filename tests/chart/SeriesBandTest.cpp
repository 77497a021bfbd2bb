// The shaded band between Series20 and Series14: only where Series20 lies below, from
// crossing to crossing.
#include "chart/SeriesBand.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

using namespace velmorant;
using namespace velmorant::testing;

namespace {

using Stretches = std::vector<std::vector<BandStation>>;

struct BandCase
{
    const char *name;
    std::vector<double> first;
    std::vector<double> second;
    Stretches expected;
};

void PrintTo(const BandCase &c, std::ostream *os)
{
    *os << c.name;
}

class LowerBand : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(LowerBand, FillsOnlyWhereTheFirstLineIsBelow)
{
    const BandCase &c = GetParam();
    const Stretches stretches =
        LowerBandStretches(c.first, c.second, 0, static_cast<qsizetype>(c.first.size()) - 1);
    ASSERT_EQ(stretches.size(), c.expected.size());
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        ASSERT_EQ(stretches[s].size(), c.expected[s].size()) << "stretch " << s;
        for (std::size_t i = 0; i < stretches[s].size(); ++i) {
            EXPECT_DOUBLE_EQ(stretches[s][i].index, c.expected[s][i].index);
            EXPECT_DOUBLE_EQ(stretches[s][i].first, c.expected[s][i].first);
            EXPECT_DOUBLE_EQ(stretches[s][i].second, c.expected[s][i].second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowerBand,
    ::testing::Values(
        BandCase{"AlwaysBelow", {0, 0, 0}, {1, 2, 1}, {{{0, 0, 1}, {1, 0, 2}, {2, 0, 1}}}},
        BandCase{"AlwaysAbove", {2, 3, 2}, {1, 2, 1}, {}},
        BandCase{"EqualIsNotBelow", {1, 1, 1}, {1, 1, 1}, {}},
        // Below, then crossing halfway between points 1 and 2 at value 1.
        BandCase{"CrossingUp", {0, 0, 2}, {1, 1, 1}, {{{0, 0, 1}, {1, 0, 1}, {1.5, 1, 1}}}},
        // Above, crossing a quarter of the way from 0 to 1, then below.
        BandCase{"CrossingDown", {1, -1}, {0, 2}, {{{0.25, 0.5, 0.5}, {1, -1, 2}}}},
        // One point below between two above: a stretch from crossing to crossing.
        BandCase{"SinglePointBelow", {2, 0, 2}, {0, 2, 0}, {{{0.5, 1, 1}, {1, 0, 2}, {1.5, 1, 1}}}},
        BandCase{"TwoStretches",
                 {0, 2, 0},
                 {1, 1, 1},
                 {{{0, 0, 1}, {0.5, 1, 1}}, {{1.5, 1, 1}, {2, 0, 1}}}},
        BandCase{"ShorterSecondLine", {0, 0, 0, 0}, {1, 1}, {{{0, 0, 1}, {1, 0, 1}}}}),
    [](const ::testing::TestParamInfo<BandCase> &info) { return info.param.name; });

TEST(LowerBand, KeepsToTheRangeAsked)
{
    const std::vector<double> first = {0, 0, 0, 0, 0};
    const std::vector<double> second = {1, 1, 1, 1, 1};
    const Stretches stretches = LowerBandStretches(first, second, 1, 3);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].front().index, 1);
    EXPECT_EQ(stretches[0].back().index, 3);
}

// The real chart: the band shows where Series20 runs below Series14 and nowhere else.
TEST(ChartSeriesBand, IsDrawnOnlyWhereSeries20IsBelow)
{
    auto chart = shownChart({1000, 600});
    // Steps 1 to 10: Series20 below (-1 against 1); steps 11 to 20: above (1 against -1).
    for (int x = 1; x <= 20; ++x) {
        const bool below = x <= 10;
        chart->addPoint(Series::Series14, x, below ? 1 : -1);
        chart->addPoint(Series::Series20, x, below ? -1 : 1);
    }
    // The bottom axis spans what the top axis does, so both lines share their X pixels.
    chart->addCandle(1, 1, 1, 1, QStringLiteral("09:00:00"));
    chart->replotNow();
    const QImage image = chart->renderImage();
    const QCPAxis *keys = chart->plottable(Series::Series20)->keyAxis();
    const QCPAxis *values = chart->plottable(Series::Series20)->valueAxis();
    // Between the lines, off every grid line (the check-line axis steps by tenths at least).
    const int midY = static_cast<int>(values->coordToPixel(0.35));
    const auto at = [&](double step) {
        return image.pixelColor(static_cast<int>(keys->coordToPixel(step)), midY);
    };
    const QColor filled = at(4.5);
    const QColor open = at(15.5);
    // The back wall is grey-white; the band tints it yellow (less blue).
    EXPECT_LT(filled.blue() + 40, open.blue())
        << filled.name().toStdString() << " " << open.name().toStdString();
    EXPECT_GT(open.blue(), 200);

    // Clearing either line clears the band.
    chart->clearSeries(Series::Series14);
    const QImage cleared = chart->renderImage();
    EXPECT_GT(cleared.pixelColor(static_cast<int>(keys->coordToPixel(4.5)), midY).blue(), 200);
}

} // namespace
