// The chart's structure in the real QCustomPlot: bands, axes, series and title.
#include "ChartTestSupport.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;
using namespace velmorant::testing;

namespace {

// Builds the QString from the view's pointer and length, so the view need not end in a null
// character; an empty view gives an empty QString.
QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

// Each case runs with the chart widget shown at the size given by the parameter.
class BandProportions : public ::testing::TestWithParam<QSize>
{
};

TEST_P(BandProportions, EachBandTakesItsShareOfThePlotHeight)
{
    auto chart = shownChart(GetParam());
    QCPAxisRect *price = rectOf(*chart, Band::Price);
    QCPAxisRect *levels = rectOf(*chart, Band::Levels);
    ASSERT_NE(price, nullptr);
    // The plot height runs from the top axis down to the bottom axis.
    const QCPAxis *top = price->axis(QCPAxis::atTop);
    // The top step axis stands above the price band by its offset, so the plot starts that far
    // above the band's own top.
    const double plotTop = price->top() - top->offset();
    // QRect::bottom() is inclusive (top + height - 1), so adding 1 gives the exclusive edge: a
    // band with top 10 and height 100 has bottom 109 and ends at 110.
    const double plotHeight = levels->bottom() + 1 - plotTop;
    // A plot this small would make the one-pixel tolerance below too coarse to check any
    // proportion, even at the short 1459x300 size.
    ASSERT_GT(plotHeight, 100);
    for (const BandLayout &band : Bands) {
        // Tags any failure with the band's number, since the loop checks every band with the same
        // lines.
        SCOPED_TRACE(static_cast<int>(band.band));
        const QCPAxisRect *rect = rectOf(*chart, band.band);
        // With plotTop 20, plotHeight 600 and topPercent 20, the band must start within a pixel of
        // 140; the tolerance absorbs rounding to whole pixels.
        EXPECT_NEAR(rect->top(), plotTop + plotHeight * band.topPercent / 100, 1.0);
        EXPECT_NEAR(rect->bottom() + 1, plotTop + plotHeight * band.bottomPercent / 100, 1.0);
        // One shared width, so every band's step axis lines up with the others.
        EXPECT_EQ(rect->left(), price->left());
        EXPECT_EQ(rect->width(), price->width());
    }
}

TEST_P(BandProportions, StepsSpanTwoToNinetyEightPerCentOfThePlotWidth)
{
    auto chart = shownChart(GetParam());
    // Thirty steps of data give the step axes a range to map; on an empty chart the span could not
    // be checked.
    plotMadeUpLines(*chart, 30);
    chart->replotNow();
    const QRect plot = chart->plotArea();
    ASSERT_GT(plot.width(), 100);
    // The span runs from 2 % to 98 % of the plot width: with left 0 and width 1000, from pixel 20
    // to pixel 980.
    const double start = plot.left() + plot.width() * 0.02;
    const double end = plot.left() + plot.width() * 0.98;
    for (const BandLayout &band : Bands) {
        SCOPED_TRACE(static_cast<int>(band.band));
        const QCPAxisRect *rect = rectOf(*chart, band.band);
        EXPECT_NEAR(rect->left(), start, 1.0);
        // right() + 1 is the band's exclusive right edge, matched against the 98 % mark.
        EXPECT_NEAR(rect->right() + 1, end, 1.0);
        // The value axis stands at the plot's right edge, past the steps.
        const QCPAxis *value = rect->axis(QCPAxis::atRight);
        // The value axis' offset carries it from the band's inclusive right edge out to the plot's
        // inclusive right edge.
        EXPECT_EQ(rect->right() + value->offset(), plot.right());
    }
    // Both step axes map their whole range onto that span.
    const QCPAxis *bottom = chart->plottable(Series::Series1)->keyAxis();
    const QCPAxis *top = rectOf(*chart, Band::Price)->axis(QCPAxis::atTop);
    for (const QCPAxis *axis : {bottom, top}) {
        EXPECT_TRUE(axis->visible());
        EXPECT_NEAR(axis->coordToPixel(axis->range().lower), start, 1.0);
        EXPECT_NEAR(axis->coordToPixel(axis->range().upper), end, 1.0);
    }
    // The first candle and the last step's points lie inside it.
    EXPECT_GT(bottom->coordToPixel(0), start);
    EXPECT_LT(bottom->coordToPixel(30), end);
}

// The sizes include a wide, very short one (1459x300), where the bands are thinnest.
INSTANTIATE_TEST_SUITE_P(Sizes, BandProportions,
                         ::testing::Values(QSize(1200, 700), QSize(640, 360), QSize(1600, 900),
                                           QSize(1459, 300)));

TEST(ChartLayout, GridBandStripesTheTopFifthOfThePlotAcrossItsWidth)
{
    auto chart = shownChart({1200, 700});
    const QImage image = chart->renderImage();
    const QRect plot = chart->plotArea();
    // The row at 20 % of the plot height, where the left axis ends: plot top 30 and height 600
    // give row 150.
    const int fifth = plot.top() + qRound(plot.height() * 0.2);
    // The pixel colour is compared exactly, so antialiased or blended pixels are not counted as
    // stripe.
    const QRgb stripe = qRgb(233, 233, 233);
    int stripeRows = 0;
    // Every image row is scanned, not only the plot's rows, so a stripe drawn above or below the
    // band still trips the asserts.
    for (int y = 0; y < image.height(); ++y) {
        int stripePixels = 0;
        for (int x = plot.left(); x <= plot.right(); ++x)
            stripePixels += image.pixel(x, y) == stripe ? 1 : 0;
        if (stripePixels == 0)
            continue;
        ++stripeRows;
        ASSERT_GE(y, plot.top()) << "a stripe above the plot";
        // ASSERT stops at the first bad row instead of reporting every row of a misplaced stripe.
        ASSERT_LE(y, fifth) << "a stripe below the left axis' end, " << stripePixels << " wide";
        // Across the whole plot width, not only where the steps are (past the axes' ticks).
        EXPECT_EQ(image.pixel(plot.left() + 8, y), stripe) << y;
        EXPECT_EQ(image.pixel(plot.right() - 8, y), stripe) << y;
    }
    // Every other interval of the left axis: about half of its height.
    EXPECT_GT(stripeRows, (fifth - plot.top()) / 3);
    EXPECT_LT(stripeRows, (fifth - plot.top()) * 2 / 3 + 2);
}

TEST(ChartLayout, EverySeriesHasItsKindNameAndPlaceInTheDrawingOrder)
{
    auto chart = shownChart();
    QCustomPlot *plot = chart->customPlot();
    // Exactly one plottable for each row of the layout table, with no extra ones.
    ASSERT_EQ(plot->plottableCount(), static_cast<int>(SeriesLayout.size()));
    int previousOrder = -1;
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row) {
        const SeriesSpec &spec = SeriesLayout[row];
        SCOPED_TRACE(text(spec.title).toStdString());
        QCPAbstractPlottable *plottable = chart->plottable(spec.series);
        ASSERT_NE(plottable, nullptr);
        // The plottable's index in QCustomPlot equals its table row, so the series are created in
        // table order.
        EXPECT_EQ(plot->plottable(static_cast<int>(row)), plottable);
        EXPECT_EQ(plottable->objectName(), text(spec.title));
        EXPECT_EQ(plottable->name(), text(spec.legend));
        EXPECT_EQ(plottable->layer()->name(), u"main"_s);
        // The position among the main layer's children gives the drawing order; it must rise
        // strictly, so each series is drawn over the ones before it.
        const int order = static_cast<int>(plottable->layer()->children().indexOf(plottable));
        EXPECT_GT(order, previousOrder) << "drawn over the series before it";
        previousOrder = order;

        switch (spec.kind) {
        case SeriesKind::Candle:
            EXPECT_NE(qobject_cast<QCPFinancial *>(plottable), nullptr);
            break;
        case SeriesKind::Bar:
            EXPECT_NE(qobject_cast<QCPBars *>(plottable), nullptr);
            break;
        case SeriesKind::Line:
        // Lines and points share a check: the class depends on xAscending, not on whether a line
        // is drawn.
        case SeriesKind::Point:
            // Insertion order kept where the layout wants it: a curve ordered by index.
            if (spec.xAscending)
                EXPECT_NE(qobject_cast<QCPGraph *>(plottable), nullptr);
            else
                EXPECT_NE(qobject_cast<QCPCurve *>(plottable), nullptr);
            break;
        }
    }
    // QCustomPlot's own legend is either not created or not visible.
    EXPECT_TRUE(plot->legend == nullptr || !plot->legend->visible());
}

TEST(ChartLayout, SeriesAreStyledFromTheirRow)
{
    auto chart = shownChart();
    for (const SeriesSpec &spec : SeriesLayout) {
        SCOPED_TRACE(text(spec.title).toStdString());
        QCPAbstractPlottable *plottable = chart->plottable(spec.series);
        // Alpha uses integer division: 72 % transparency gives 255 * 28 / 100 = 7140 / 100 = 71,
        // the value checked for bars below.
        const QColor colour(spec.colour.red, spec.colour.green, spec.colour.blue,
                            255 * (100 - spec.transparencyPercent) / 100);
        // Candles ignore the row's colour: rising ones are red and falling ones blue, in both pen
        // and brush.
        if (spec.kind == SeriesKind::Candle) {
            auto *candles = qobject_cast<QCPFinancial *>(plottable);
            ASSERT_NE(candles, nullptr);
            EXPECT_TRUE(candles->twoColored());
            EXPECT_EQ(candles->chartStyle(), QCPFinancial::csCandlestick);
            // Border and high-low line in the candle's own colour.
            EXPECT_EQ(candles->brushPositive().color(), QColor(255, 0, 0));
            EXPECT_EQ(candles->penPositive().color(), QColor(255, 0, 0));
            EXPECT_EQ(candles->brushNegative().color(), QColor(0, 0, 255));
            EXPECT_EQ(candles->penNegative().color(), QColor(0, 0, 255));
            // Candles have no pen width or symbol to check, so the rest of the loop is skipped.
            continue;
        }
        if (spec.kind == SeriesKind::Bar) {
            EXPECT_EQ(plottable->brush().color(), colour);
            EXPECT_EQ(plottable->brush().color().alpha(), 71); // 72 % transparent
            continue;
        }
        // Line and point series take their colour and width from the pen.
        EXPECT_EQ(plottable->pen().color(), colour);
        EXPECT_EQ(plottable->pen().width(), spec.lineWidth);
        // A default QCPScatterStyle is ssNone, so a plottable that is neither graph nor curve
        // reads as no symbol and no line.
        QCPScatterStyle symbol;
        bool drawsLine = false;
        if (auto *graph = qobject_cast<QCPGraph *>(plottable)) {
            symbol = graph->scatterStyle();
            drawsLine = graph->lineStyle() != QCPGraph::lsNone;
        } else if (auto *curve = qobject_cast<QCPCurve *>(plottable)) {
            symbol = curve->scatterStyle();
            drawsLine = curve->lineStyle() != QCPCurve::lsNone;
        }
        // Only Line rows draw a connecting line; Point rows draw symbols alone.
        EXPECT_EQ(drawsLine, spec.kind == SeriesKind::Line);
        EXPECT_EQ(!symbol.isNone(), spec.pointsShown);
        if (spec.pointsShown) {
            // The symbol's size is 2 * pointSize + 1: a pointSize of 3 gives 7, always odd, so the
            // symbol has a centre pixel.
            EXPECT_EQ(symbol.size(), 2 * spec.pointSize + 1);
            EXPECT_EQ(symbol.brush().color(),
                      QColor(spec.symbolFill.red, spec.symbolFill.green, spec.symbolFill.blue));
            EXPECT_EQ(symbol.pen().style() != Qt::NoPen, spec.symbolOutline);
            // QCPScatterStyle has no hexagon or right-triangle shape, so only those two shapes
            // must be drawn as custom paths.
            const bool custom =
                spec.shape == PointShape::Hexagon || spec.shape == PointShape::RightTriangle;
            EXPECT_EQ(symbol.shape() == QCPScatterStyle::ssCustom, custom);
        }
    }
}

TEST(ChartLayout, EachSeriesUsesTheAxesOfItsBand)
{
    auto chart = shownChart();
    const QCPAxis *bottom = rectOf(*chart, Band::Levels)->axis(QCPAxis::atBottom);
    EXPECT_TRUE(bottom->visible());
    for (const SeriesSpec &spec : SeriesLayout) {
        SCOPED_TRACE(text(spec.title).toStdString());
        QCPAbstractPlottable *plottable = chart->plottable(spec.series);
        QCPAxisRect *band = rectOf(*chart, spec.band);
        // Every series draws its values on the right axis of its own band.
        EXPECT_EQ(plottable->valueAxis(), band->axis(QCPAxis::atRight));
        EXPECT_EQ(plottable->keyAxis()->axisRect(), band);
        // Rows marked topAxis take the band's top axis for their steps; all others take the bottom
        // axis.
        if (spec.topAxis) {
            EXPECT_EQ(plottable->keyAxis()->axisType(), QCPAxis::atTop);
        } else {
            EXPECT_EQ(plottable->keyAxis()->axisType(), QCPAxis::atBottom);
        }
    }
}

TEST(ChartLayout, StepAxesMoveTogetherAndTheTopAxisShowsSeries14)
{
    auto chart = shownChart();
    plotMadeUpLines(*chart, 40);
    chart->replotNow();
    std::vector<QCPRange> steps;
    for (const BandLayout &band : Bands)
        steps.push_back(rectOf(*chart, band.band)->axis(QCPAxis::atBottom)->range());
    EXPECT_EQ(steps[0], steps[1]);
    EXPECT_EQ(steps[1], steps[2]);
    const QCPAxis *shownTop = rectOf(*chart, Band::Price)->axis(QCPAxis::atTop);
    EXPECT_TRUE(shownTop->visible());
    // The visible top axis shows the same range as the key axis Series14 draws on.
    EXPECT_EQ(shownTop->range(), chart->plottable(Series::Series14)->keyAxis()->range());
}

TEST(ChartLayout, TopAxisScalesToSeries14Alone)
{
    auto chart = shownChart();
    // Series14 gets keys 1 to 5 on the top axis, while Series20 and Series1 put far larger keys
    // (100 and 250) on the bottom axis.
    for (int x = 1; x <= 5; ++x)
        chart->addPoint(Series::Series14, x, 0.1 * x);
    chart->addPoint(Series::Series20, 100, 0.3);
    chart->addPoint(Series::Series1, 250, 3);
    chart->replotNow();
    const QCPRange top = chart->plottable(Series::Series14)->keyAxis()->range();
    // The top range stays within (0, 6), so the other series' far keys do not widen it.
    EXPECT_LE(top.lower, 1);
    EXPECT_GT(top.lower, 0);
    EXPECT_GE(top.upper, 5);
    EXPECT_LT(top.upper, 6);
    const QCPRange bottom = chart->plottable(Series::Series1)->keyAxis()->range();
    EXPECT_LE(bottom.lower, 100);
    EXPECT_GE(bottom.upper, 250);
}

TEST(ChartLayout, LevelAxisStaysFixedWhateverIsPlotted)
{
    auto chart = shownChart();
    int x = 1;
    // Five values for each of four series, keys 1 to 20; 20 and -16 lie outside the fixed range,
    // so autoscaling would show.
    for (double value : {16.0, 20.0, -16.0, 15.5, 0.0})
        for (Series series :
             {Series::Series1, Series::Series10, Series::Series24, Series::Series25})
            chart->addPoint(series, x++, value);
    chart->replotNow();
    QCPAxis *levels = rectOf(*chart, Band::Levels)->axis(QCPAxis::atRight);
    // The range stays at the fixed limits whatever the data.
    EXPECT_EQ(levels->range(), QCPRange(LevelAxisMinimum, LevelAxisMaximum));
    const QVector<double> ticks = levels->tickVector();
    // Sixteen ticks at 0, step, 2 * step and so on.
    ASSERT_EQ(ticks.size(), 16);
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks[i], i * LevelAxisStep);
    const auto ticker = levels->ticker().dynamicCast<QCPAxisTickerFixed>();
    ASSERT_TRUE(ticker);
    // ssNone keeps the fixed tick step from being multiplied when ticks would crowd.
    EXPECT_EQ(ticker->scaleStrategy(), QCPAxisTickerFixed::ssNone);
}

TEST(ChartLayout, PriceAndCheckLineBandsScaleToTheirPoints)
{
    auto chart = shownChart();
    // Lows reach 80 and highs 130 across the two candles, so the price range must cover 80..130
    // with under 10 of margin each side.
    chart->addCandle(100, 130, 90, 120, u"09:00:00"_s);
    chart->addCandle(120, 125, 80, 85, u"09:01:00"_s);
    chart->addPoint(Series::Series14, 1, -0.75);
    chart->addPoint(Series::Series20, 1, 0.5);
    chart->replotNow();
    const QCPRange price = rectOf(*chart, Band::Price)->axis(QCPAxis::atRight)->range();
    EXPECT_LE(price.lower, 80);
    EXPECT_GE(price.upper, 130);
    EXPECT_GT(price.lower, 70);
    EXPECT_LT(price.upper, 140);
    const QCPRange check = rectOf(*chart, Band::CheckLine)->axis(QCPAxis::atRight)->range();
    EXPECT_LE(check.lower, -0.75);
    EXPECT_GE(check.upper, 0.5);
    // The points span 1.25, so a range below 1.5 leaves less than 0.25 of margin in all.
    EXPECT_LT(check.size(), 1.5);
}

TEST(ChartLayout, TitleStartsHiddenAsItsLayoutText)
{
    // A bare ChartView that was never shown, so the title's starting state is read before any
    // layout.
    ChartView chart;
    EXPECT_FALSE(chart.titleVisible());
    EXPECT_EQ(chart.titleText(), u"제목"_s);
    const QFont font = chart.titleFont();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pixelSize(), 13);
    // Lucida Console or a monospace face that has Korean glyphs in its place.
    const QFontMetrics metrics(font);
    // Equal advances for 'i' and 'W' prove a monospace face; the resolved family is printed on
    // failure.
    EXPECT_EQ(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'))
        << QFontInfo(font).family().toStdString();
    EXPECT_TRUE(metrics.inFont(u'제'));
}

TEST(ChartLayout, TitleIsDrawnOnlyWhenShown)
{
    auto chart = shownChart({800, 400});
    const QImage hidden = chart->renderImage();
    chart->setTitleText(u"종목 제목 ABC"_s);
    const QImage stillHidden = chart->renderImage();
    // Changing the text of a hidden title must not change a single pixel.
    EXPECT_EQ(hidden, stillHidden);
    chart->setTitleVisible(true);
    const QImage shown = chart->renderImage();
    EXPECT_NE(hidden, shown);
    // Only the top left corner changes, where the title stands.
    const QFontMetrics metrics(chart->titleFont());
    // Samples every seventh pixel below the title's line height plus two; ASSERT stops at the
    // first difference instead of flooding the output.
    for (int y = metrics.height() + 2; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            ASSERT_EQ(hidden.pixel(x, y), shown.pixel(x, y)) << x << "," << y;
}

// A picture is drawn from the chart's data and the picture's size alone: the same whether
// the chart was never drawn before (as in the render tool, whose first stock is its first
// drawing), was drawn at another size, or held a longer stock before this one.
TEST(ChartLayout, APictureDoesNotDependOnTheDrawingsBeforeIt)
{
    // A size none of the histories below uses, so each chart must lay itself out anew for it.
    const QSize size(617, 751);
    // Empties every series and plots the same 30 steps, so every history ends with identical data.
    const auto stockOf30 = [](ChartView &chart) {
        for (const SeriesSpec &spec : SeriesLayout)
            chart.clearSeries(spec.series);
        plotMadeUpLines(chart, 30);
    };
    // A trace name paired with a factory that leaves a chart in one particular earlier state.
    struct History
    {
        const char *name;
        std::function<std::unique_ptr<ChartView>()> make;
    };
    const std::vector<History> histories{
        {"never drawn, never shown",
         [] {
             auto chart = std::make_unique<ChartView>();
             // Only resized, never shown or drawn before rendering.
             chart->resize(QSize(617, 751));
             return chart;
         }},
        {"shown and drawn at another size",
         [] {
             return shownChart({1459, 300});
         }},
        {"drew a longer stock before",
         [] {
             auto chart = shownChart({900, 500});
             plotMadeUpLines(*chart, 400);
             chart->replotNow();
             return chart;
         }},
    };
    // The first history's picture becomes the reference for the others.
    std::optional<QImage> first;
    for (const History &history : histories) {
        SCOPED_TRACE(history.name);
        const std::unique_ptr<ChartView> chart = history.make();
        stockOf30(*chart);
        // Converted to RGB32 so that differing image formats do not count as differing pictures.
        const QImage picture = chart->renderImage(size).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), size);
        if (!first) {
            first = picture;
            continue;
        }
        qsizetype differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                differing += picture.pixel(x, y) != first->pixel(x, y);
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
