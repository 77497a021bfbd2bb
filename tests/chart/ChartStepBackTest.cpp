// Taking the chart's last steps back leaves it exactly as it stood one step earlier: every
// series' points and labels, the curve fitted to the candles, the shaded band, the picture.
#include "ChartTestSupport.h"
#include "QtPrinting.h"
#include "replay/RecordingChart.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace velmorant;
using namespace velmorant::testing;

namespace {

void expectSameSeries(const ChartView &actual, const ChartView &expected)
{
    for (const SeriesSpec &spec : SeriesLayout) {
        SCOPED_TRACE(LayoutIndex(spec.series));
        // Asking the count brings the computed curve up to date.
        ASSERT_EQ(actual.pointCount(spec.series), expected.pointCount(spec.series));
        const std::vector<PlotPoint> a = pointsOf(actual, spec.series);
        const std::vector<PlotPoint> e = pointsOf(expected, spec.series);
        ASSERT_EQ(a.size(), e.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].x, e[i].x) << "point " << i;
            EXPECT_EQ(a[i].y, e[i].y) << "point " << i;
            EXPECT_EQ(actual.pointLabel(spec.series, static_cast<qsizetype>(i)),
                      expected.pointLabel(spec.series, static_cast<qsizetype>(i)))
                << "point " << i;
        }
    }
}

struct TruncateCase
{
    const char *name;
    int plotted;
    int kept;
};

class ChartStepBack : public ::testing::TestWithParam<TruncateCase>
{
};

TEST_P(ChartStepBack, LeavesTheChartAsItStoodAtThatStep)
{
    const TruncateCase &c = GetParam();
    std::unique_ptr<ChartView> stepped = shownChart();
    std::unique_ptr<ChartView> direct = shownChart();
    plotMadeUpLines(*stepped, c.plotted);
    stepped->replotNow(); // the curve and the band computed for the longer chart first
    stepped->truncateToSteps(c.kept);
    plotMadeUpLines(*direct, std::min(c.kept, c.plotted));

    expectSameSeries(*stepped, *direct);
    EXPECT_EQ(stepped->renderImage(), direct->renderImage());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartStepBack,
                         ::testing::Values(TruncateCase{"OneStep", 40, 39},
                                           TruncateCase{"TenSteps", 40, 30},
                                           TruncateCase{"ToNone", 40, 0},
                                           TruncateCase{"ToTheSameStep", 40, 40},
                                           TruncateCase{"PastTheLastStep", 40, 50},
                                           TruncateCase{"OverLabelledPoints", 9, 3}),
                         [](const ::testing::TestParamInfo<TruncateCase> &info) {
                             return std::string(info.param.name);
                         });

// The recording chart takes steps back by the same rule.
TEST(RecordingChartStepBack, KeepsWhatARecordingOfFewerStepsHolds)
{
    RecordingChart stepped;
    RecordingChart direct;
    plotMadeUpLines(stepped, 25);
    stepped.truncateToSteps(12);
    plotMadeUpLines(direct, 12);
    EXPECT_EQ(stepped.candles(), direct.candles());
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.series != Series::Series13) {
            EXPECT_EQ(stepped.points(spec.series), direct.points(spec.series))
                << LayoutIndex(spec.series);
        }
    }
    // And grows again as any chart does.
    plotMadeUpLines(stepped, 1);
    EXPECT_EQ(stepped.candles().back().x, 12);
}

} // namespace
