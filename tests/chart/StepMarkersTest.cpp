// The markers of a reviewer's marks on the chart: placed by steps through the step axis at the
// top of the top band, only on steps that have their candle and lie in view, drawn there and
// nowhere else, with their tip under the mouse.
#include "ChartTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using namespace velmorant::testing;

namespace {

class StepMarkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart = shownChart({1200, 700});
        plotMadeUpLines(*chart, Steps);
        chart->replotNow();
        bottom = rectOf(*chart, Band::Levels)->axis(QCPAxis::atBottom);
        price = rectOf(*chart, Band::Price);
    }

    // Where the plot draws a step, in the chart widget's coordinates.
    double stepPixel(qsizetype step) const
    {
        return bottom->coordToPixel(static_cast<double>(step)) + chart->customPlot()->x();
    }

    static constexpr int Steps = 100;
    std::unique_ptr<ChartView> chart;
    QCPAxis *bottom = nullptr;
    QCPAxisRect *price = nullptr;
};

TEST_F(StepMarkersTest, StandAtTheTopOfTheTopBandOverTheirSteps)
{
    const std::vector<StepMarker> markers{{0, u"첫 단계"_s}, {37, u"돌파"_s}, {99, u"끝"_s}};
    chart->setStepMarkers(markers);
    chart->replotNow();
    EXPECT_EQ(chart->stepMarkers(), markers);

    const std::vector<PlacedStepMarker> placed = chart->placedStepMarkers();
    ASSERT_EQ(placed.size(), markers.size());
    const int bandTop = price->rect().top() + chart->customPlot()->y();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].marker, markers[i]);
        EXPECT_NEAR(placed[i].rect.center().x(), stepPixel(markers[i].step), 1.0);
        EXPECT_GT(placed[i].rect.top(), bandTop - 1) << "inside the top band";
        EXPECT_LT(placed[i].rect.bottom(), bandTop + 20) << "at its top";
    }
}

TEST_F(StepMarkersTest, FollowTheStepsWhenTheViewZoomsAndLeaveWhatIsOutOfView)
{
    chart->setStepMarkers({{10, u"a"_s}, {60, u"b"_s}});
    // Zoom into steps 40 to 80, as a drag to the lower right does.
    const auto at = [&](double step) {
        return QPoint(static_cast<int>(bottom->coordToPixel(step)),
                      price->top() + price->height() / 2);
    };
    drag(chart->customPlot(), at(40), at(80) + QPoint(0, price->height() / 4), Qt::LeftButton);
    chart->replotNow();
    ASSERT_FALSE(chart->automaticView());

    const std::vector<PlacedStepMarker> placed = chart->placedStepMarkers();
    ASSERT_EQ(placed.size(), 1u) << "step 10 lies left of the view";
    EXPECT_EQ(placed[0].marker.step, 60);
    EXPECT_NEAR(placed[0].rect.center().x(), stepPixel(60), 1.0);
}

TEST_F(StepMarkersTest, AStepWithoutItsCandleHasNoMarkerUntilTheCandleComes)
{
    chart->setStepMarkers({{50, u"가"_s}, {Steps + 5, u"나"_s}});
    chart->replotNow();
    ASSERT_EQ(chart->placedStepMarkers().size(), 1u);

    chart->truncateToSteps(40);
    chart->replotNow();
    EXPECT_TRUE(chart->placedStepMarkers().empty()) << "stepped back before both";

    for (int k = 40; k < Steps + 10; ++k)
        PlotLine(madeUpLine(k), *chart, NumberFormat{});
    chart->replotNow();
    const std::vector<PlacedStepMarker> placed = chart->placedStepMarkers();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].marker.step, Steps + 5);
}

// The markers are drawn where they are placed and change no other pixel of the chart.
TEST_F(StepMarkersTest, AreDrawnWhereTheyStandAndNowhereElse)
{
    const QImage without = chart->renderImage().convertToFormat(QImage::Format_RGB32);
    chart->setStepMarkers({{20, u"x"_s}, {70, u"y"_s}});
    const QImage with = chart->renderImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(with.size(), without.size());
    const std::vector<PlacedStepMarker> placed = chart->placedStepMarkers();
    ASSERT_EQ(placed.size(), 2u);

    std::vector<int> changedInside(placed.size(), 0);
    int changedOutside = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            bool inside = false;
            for (std::size_t i = 0; i < placed.size(); ++i) {
                // Antialiased edges reach a pixel beyond the rectangle.
                if (placed[i].rect.adjusted(-1, -1, 1, 1).contains(x, y)) {
                    ++changedInside[i];
                    inside = true;
                }
            }
            changedOutside += inside ? 0 : 1;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_GT(changedInside[i], placed[i].rect.width()) << "marker " << i << " drawn";

    chart->setStepMarkers({});
    EXPECT_EQ(chart->renderImage().convertToFormat(QImage::Format_RGB32), without)
        << "gone with the marks";
}

TEST_F(StepMarkersTest, ShowTheirTipWhileTheMouseIsOverThem)
{
    chart->setStepMarkers({{30, u"눌림목, \"확인\""_s}});
    chart->replotNow();
    const std::vector<PlacedStepMarker> placed = chart->placedStepMarkers();
    ASSERT_EQ(placed.size(), 1u);
    QWidget *plot = chart->customPlot();
    const QPoint over = placed[0].rect.center() - plot->pos();

    mouse(plot, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), u"눌림목, \"확인\""_s);

    // Qt lets a tip fade out for a moment of its own after it is hidden.
    mouse(plot, QEvent::MouseMove, over + QPoint(0, 60), Qt::NoButton, Qt::NoButton);
    QTRY_VERIFY2_WITH_TIMEOUT(!QToolTip::isVisible(), "off the marker", 5000);

    mouse(plot, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(QToolTip::isVisible());
    chart->setStepMarkers({});
    QTRY_VERIFY2_WITH_TIMEOUT(!QToolTip::isVisible(), "gone with its marker", 5000);
}

} // namespace
