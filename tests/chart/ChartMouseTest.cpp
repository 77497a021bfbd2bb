// The chart's mouse and keys: zoom rectangle, scrolling inside the data, the way back to
// the automatic view, hover, marks tip and cursor read-out.
#include "ChartTestSupport.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using namespace velmorant::testing;

namespace {

// Sends a vertical wheel turn synchronously; a delta of 120 is one notch in Qt, and positive is
// turned away from the user.
void wheel(QWidget *widget, QPoint pos, int delta)
{
    QWheelEvent event(QPointF(pos), widget->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// Each test starts from a chart shown at 1200x700 with 100 made-up steps, drawn once.
class ChartMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart = shownChart({1200, 700});
        plot = chart->customPlot();
        plotMadeUpLines(*chart, Steps);
        chart->replotNow();
        bottom = rectOf(*chart, Band::Levels)->axis(QCPAxis::atBottom);
        price = rectOf(*chart, Band::Price);
        automaticSteps = bottom->range();
    }

    // Pixel at the given step on the shared bottom axis, at a share of the price band's height:
    // 0.1 is a tenth of the way down from its top.
    QPoint inPrice(double step, double heightShare) const
    {
        return QPoint(static_cast<int>(bottom->coordToPixel(step)),
                      price->top() + static_cast<int>(price->height() * heightShare));
    }

    // The drag goes from near the top to near the bottom of the price band, toward the lower
    // right, which zooms.
    void zoomToSteps(double from, double to)
    {
        drag(plot, inPrice(from, 0.1), inPrice(to, 0.9), Qt::LeftButton);
        chart->replotNow();
    }

    static constexpr int Steps = 100;
    std::unique_ptr<ChartView> chart;
    QCustomPlot *plot = nullptr;
    QCPAxis *bottom = nullptr;
    QCPAxisRect *price = nullptr;
    QCPRange automaticSteps; // all the data, with room for the symbols at both ends
};

TEST_F(ChartMouse, StartsInTheAutomaticViewOverAllSteps)
{
    EXPECT_TRUE(chart->automaticView());
    EXPECT_LE(bottom->range().lower, 0);
    EXPECT_GE(bottom->range().upper, Steps);
}

TEST_F(ChartMouse, DragToTheLowerRightZoomsIntoTheRectangle)
{
    const QCPRange pricesBefore = price->axis(QCPAxis::atRight)->range();
    // Zooming to steps 20..40 must put the range within half a step of both; fewer candles also
    // narrow the price range below 85 %.
    zoomToSteps(20, 40);
    EXPECT_FALSE(chart->automaticView());
    EXPECT_NEAR(bottom->range().lower, 20, 0.5);
    EXPECT_NEAR(bottom->range().upper, 40, 0.5);
    EXPECT_LT(price->axis(QCPAxis::atRight)->range().size(), pricesBefore.size() * 0.85);
    // Every band follows the steps.
    EXPECT_EQ(rectOf(*chart, Band::Price)->axis(QCPAxis::atBottom)->range(), bottom->range());
}

TEST_F(ChartMouse, DragToTheUpperLeftReturnsToTheAutomaticView)
{
    zoomToSteps(20, 40);
    // The drag runs from step 35 low in the band to step 25 high in it, toward the upper left.
    drag(plot, inPrice(35, 0.8), inPrice(25, 0.2), Qt::LeftButton);
    chart->replotNow();
    EXPECT_TRUE(chart->automaticView());
    EXPECT_LE(bottom->range().lower, 0);
    EXPECT_GE(bottom->range().upper, Steps);
}

TEST_F(ChartMouse, AClickDoesNotZoom)
{
    // A one-pixel movement is too small to count as a zoom rectangle.
    drag(plot, inPrice(30, 0.5), inPrice(30, 0.5) + QPoint(1, 1), Qt::LeftButton);
    chart->replotNow();
    EXPECT_TRUE(chart->automaticView());
}

TEST_F(ChartMouse, RightDragScrollsButStaysInsideTheData)
{
    zoomToSteps(20, 40);
    const double width = bottom->range().size();
    // The chart follows the mouse: dragging to the right shows earlier steps.
    const QPoint from = inPrice(30, 0.5);
    // Pixels per step in the zoomed view; dragging five steps to the right moves the lower bound
    // from 20 to about 15, with 0.6 allowed for truncating to whole pixels.
    const double pixelsPerStep = bottom->coordToPixel(1) - bottom->coordToPixel(0);
    drag(plot, from, from + QPoint(static_cast<int>(5 * pixelsPerStep), 0), Qt::RightButton);
    EXPECT_NEAR(bottom->range().lower, 15, 0.6);
    EXPECT_NEAR(bottom->range().size(), width, 1e-9);
    // Far past the first step: held at the data's start; far past the last: at its end.
    const QPoint left(price->left() + 5, price->center().y());
    const QPoint right(price->right() - 5, price->center().y());
    // One drag across nearly the whole band would scroll far past step 0, so the lower bound is
    // held at the automatic view's start.
    drag(plot, left, right, Qt::RightButton);
    EXPECT_NEAR(bottom->range().lower, automaticSteps.lower, 1e-9);
    // Each drag moves only about one view width, roughly 20 steps, so eight are needed to pass the
    // data's end from its start.
    for (int i = 0; i < 8; ++i)
        drag(plot, right, left, Qt::RightButton);
    EXPECT_NEAR(bottom->range().upper, automaticSteps.upper, 1e-9);
    EXPECT_NEAR(bottom->range().size(), width, 1e-9);
}

TEST_F(ChartMouse, WheelScrollsTheStepsInvertedAndStaysInsideTheData)
{
    zoomToSteps(20, 40);
    const QCPRange zoomed = bottom->range();
    // One notch away from the user shows later steps.
    wheel(plot, inPrice(30, 0.5), 120); // turned away from the user: later steps
    EXPECT_GT(bottom->range().lower, zoomed.lower);
    // The opposite notch returns exactly to the zoomed range.
    wheel(plot, inPrice(30, 0.5), -120);
    EXPECT_NEAR(bottom->range().lower, zoomed.lower, 1e-9);
    // A hundred notches run far past the last step; the range is held at the data's end and keeps
    // its width.
    for (int notch = 0; notch < 100; ++notch)
        wheel(plot, inPrice(30, 0.5), 120);
    EXPECT_NEAR(bottom->range().upper, automaticSteps.upper, 1e-9);
    EXPECT_NEAR(bottom->range().size(), zoomed.size(), 1e-9);
}

TEST_F(ChartMouse, DoubleClickAndHomeKeyReturnToTheAutomaticView)
{
    zoomToSteps(20, 40);
    mouse(plot, QEvent::MouseButtonDblClick, inPrice(30, 0.5), Qt::LeftButton, Qt::LeftButton);
    chart->replotNow();
    EXPECT_TRUE(chart->automaticView());
    EXPECT_GE(bottom->range().upper, Steps);

    zoomToSteps(20, 40);
    // The Home key is sent to the ChartView itself, which accepts it.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &home);
    EXPECT_TRUE(home.isAccepted());
    chart->replotNow();
    EXPECT_TRUE(chart->automaticView());
}

TEST_F(ChartMouse, OtherKeysGoOnToTheWindow)
{
    // Keys the chart does not use stay unaccepted, so Qt passes them on to the parent window.
    for (int key : {Qt::Key_Escape, Qt::Key_Q}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &press);
        EXPECT_FALSE(press.isAccepted()) << key;
    }
}

TEST(ChartHover, FindsTheCandleAndItsTipShowsTheTime)
{
    auto chart = shownChart({1000, 600});
    // Flat candles but one tall rising candle, far from the curve through them.
    for (int k = 0; k < 12; ++k) {
        // All candles are flat at 100 but candle 7, which rises from 100 to 200.
        const double close = k == 7 ? 200 : 100;
        // Zero-padded to two digits, so candle 7's time reads 09:00:07.
        chart->addCandle(100, close, 100, close, u"09:00:%1"_s.arg(k, 2, 10, QChar(u'0')));
    }
    chart->replotNow();
    const auto *candles = qobject_cast<QCPFinancial *>(chart->plottable(Series::Series13));
    // Step 7 at value 180 lies inside the tall candle's body.
    const QPoint at(static_cast<int>(candles->keyAxis()->coordToPixel(7)),
                    static_cast<int>(candles->valueAxis()->coordToPixel(180)));
    const std::optional<ChartHit> hit = chart->hitAt(at);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, (ChartHit{Series::Series13, 7}));
    EXPECT_EQ(chart->marksTipText(*hit), u"현재\n09:00:07"_s);
    EXPECT_EQ(chart->cursorReadout(at).time, u"09:00:07"_s);
    EXPECT_EQ(chart->cursorReadout(at).value, u"180"_s);
    // Beside it, over the empty wall, nothing.
    EXPECT_FALSE(chart->hitAt(at + QPoint(25, 0)).has_value());
    // Outside the bands there is nothing to read.
    EXPECT_TRUE(chart->cursorReadout(QPoint(2, 2)).time.isEmpty());
}

// The fitted curve is computed where it is drawn, and found under the mouse there, short and
// long: its nearest point, not a candle's.
TEST(ChartHover, FindsTheFittedCurveWhereItIsDrawn)
{
    // A short and a long stock; the long one puts many steps in each pixel.
    for (const int steps : {40, 50000}) {
        SCOPED_TRACE(steps);
        auto chart = shownChart({1000, 600});
        // Candles swinging far around a straight trend: the curve runs between them.
        for (int k = 0; k < steps; ++k) {
            // Closes swing 300 above and below a slow trend: step 1 closes at 1300.01 and step 2
            // at 700.02.
            const double close = 1000 + k * 0.01 + (k % 2 ? 300 : -300);
            chart->addCandle(close, close, close, close, QString());
        }
        chart->replotNow();
        QCPAbstractPlottable *curve = chart->plottable(Series::Series16);
        // A step 60 % along the data: 24 of 40, or 30000 of 50000.
        const double step = steps * 0.6;
        const double value = curve->interface1D()->dataMainValue(static_cast<int>(step));
        // Within 30 of the trend, so the curve runs far from both rows of candles.
        EXPECT_NEAR(value, 1000 + step * 0.01, 30); // far from either row of candles
        const QPoint at(static_cast<int>(std::lround(curve->keyAxis()->coordToPixel(step))),
                        static_cast<int>(std::lround(curve->valueAxis()->coordToPixel(value))));
        const std::optional<ChartHit> hit = chart->hitAt(at);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->series, Series::Series16);
        // Steps per pixel: 50000 steps across a plot about 900 pixels wide give some 55, so the
        // index may miss by about 2 + 110 steps.
        const double perPixel = steps / static_cast<double>(chart->plotArea().width());
        EXPECT_NEAR(static_cast<double>(hit->index), step, 2 + 2 * perPixel);
        EXPECT_EQ(chart->marksTipText(*hit), u"추세"_s);
        // Well above it, over the wall between the candles' two rows, nothing.
        EXPECT_FALSE(chart->hitAt(at - QPoint(0, 40)).has_value());
    }
}

TEST(ChartHover, BarsNeverHighlightAndSeries24CountsOnlyItsPoints)
{
    auto chart = shownChart({1000, 600});
    // A bar of height 8 at step 2, so value 5 lies inside it.
    chart->addPoint(Series::Series10, 2, 8);
    for (Series series : {Series::Series24, Series::Series1}) {
        // Both series join (4, 2) and (6, 12); the midpoint of that segment is (5, 7).
        chart->addPoint(series, 4, 2);
        chart->addPoint(series, 6, 12);
    }
    chart->addCandle(1, 1, 1, 1, u"09:00:00"_s);
    chart->replotNow();
    const QCPAxis *keys = chart->plottable(Series::Series1)->keyAxis();
    const QCPAxis *levels = chart->plottable(Series::Series1)->valueAxis();
    const auto pixel = [&](double x, double y) {
        return QPoint(static_cast<int>(keys->coordToPixel(x)),
                      static_cast<int>(levels->coordToPixel(y)));
    };
    EXPECT_FALSE(chart->hitAt(pixel(2, 5)).has_value()) << "inside the bar";

    // Halfway along the line: Series1's line counts, Series24's does not.
    const std::optional<ChartHit> onLine = chart->hitAt(pixel(5, 7));
    ASSERT_TRUE(onLine.has_value());
    EXPECT_EQ(onLine->series, Series::Series1);
    // With Series1 gone, only Series24 remains there, and its line between points does not count.
    chart->clearSeries(Series::Series1);
    EXPECT_FALSE(chart->hitAt(pixel(5, 7)).has_value());
    const std::optional<ChartHit> onPoint = chart->hitAt(pixel(6, 12));
    ASSERT_TRUE(onPoint.has_value());
    // The point (6, 12) is Series24's second point, index 1.
    EXPECT_EQ(*onPoint, (ChartHit{Series::Series24, 1}));
    EXPECT_EQ(chart->marksTipText(*onPoint), u"당일프금"_s);
}

TEST_F(ChartMouse, CursorMovesWithoutRedrawingTheSeries)
{
    // Counts replots while the mouse moves.
    QSignalSpy drawings(plot, &QCustomPlot::beforeReplot);
    const QImage before = plot->grab().toImage();
    // Moves across ten steps at mid-height of the price band with no button held.
    for (int step = 10; step < 20; ++step)
        mouse(plot, QEvent::MouseMove, inPrice(step, 0.5), Qt::NoButton, Qt::NoButton);
    // No replot happened, so the series were not drawn again.
    EXPECT_EQ(drawings.count(), 0);
    // The cursor is drawn all the same.
    EXPECT_NE(plot->grab().toImage(), before);
}

} // namespace
