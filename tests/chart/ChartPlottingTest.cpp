// Steps plotted through the Chart interface land in the real QCustomPlot as the replay
// means them, exactly as in the recording chart.
#include "ChartTestSupport.h"
#include "replay/RecordingChart.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace velmorant;
using namespace velmorant::testing;

namespace {

// Candles sit at X = step, while the lines' value series sit at X = step + 1. Series9 is skipped
// because only lines with a resistance give it a point; that series has its own test.
TEST(ChartPlotting, CandleStandsAtItsStepAndEveryOtherPointOneToTheRight)
{
    auto chart = shownChart();
    constexpr int Steps = 6;
    plotMadeUpLines(*chart, Steps);
    const std::vector<PlotPoint> candles = pointsOf(*chart, Series::Series13);
    ASSERT_EQ(candles.size(), std::size_t(Steps));
    for (int i = 0; i < Steps; ++i) {
        EXPECT_EQ(candles[i].x, i);
        // The candle's label is its line's time, so step 2 reads "09:00:02".
        EXPECT_EQ(chart->pointLabel(Series::Series13, i), madeUpLine(i).logtime);
    }
    for (const SeriesSpec *spec : PlottedValueSeries) {
        if (spec->series == Series::Series9)
            continue;
        SCOPED_TRACE(static_cast<int>(spec->series));
        const std::vector<PlotPoint> points = pointsOf(*chart, spec->series);
        ASSERT_EQ(points.size(), std::size_t(Steps));
        for (int i = 0; i < Steps; ++i) {
            EXPECT_EQ(points[i].x, i + 1);
            // The expected Y is the line field that the spec's member pointer names, widened to
            // double.
            EXPECT_EQ(points[i].y, static_cast<double>(madeUpLine(i).*spec->value));
        }
    }
}

TEST(ChartPlotting, BottomAxisShowsTheCandlesTimes)
{
    auto chart = shownChart();
    QCPAxis *bottom = chart->plottable(Series::Series1)->keyAxis();
    // Without candles, plain step numbers.
    chart->addPoint(Series::Series1, 1, 1);
    // Two points spread the axis over 1 to 30, so a tick at 20 shows as a bare number.
    chart->addPoint(Series::Series1, 30, 1);
    chart->replotNow();
    EXPECT_TRUE(bottom->tickVectorLabels().contains(u"20"_s));

    // Clearing first means only the 40 candles decide the axis and its labels.
    chart->clearAllSeries();
    plotMadeUpLines(*chart, 40);
    chart->replotNow();
    const QVector<double> ticks = bottom->tickVector();
    const QVector<QString> labels = bottom->tickVectorLabels();
    ASSERT_GE(ticks.size(), 3);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        // The tick key is truncated to a step index; ticks at step 40 or beyond lie past the last
        // candle.
        const auto step = static_cast<qsizetype>(ticks[i]);
        // Where a candle stands, its time; past the last candle, nothing.
        EXPECT_EQ(labels[i], step < 40 ? madeUpLine(static_cast<int>(step)).logtime : QString())
            << ticks[i];
    }
}

TEST(ChartPlotting, ResistanceOnlyWhereTheLineHasOne)
{
    auto chart = shownChart();
    // A resistance comes from lines where k % 3 == 0, so its points fall at X 1, 4 and 7.
    plotMadeUpLines(*chart, 7); // resistance on lines 0, 3 and 6
    const std::vector<PlotPoint> points = pointsOf(*chart, Series::Series9);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[1].x, 4);
    EXPECT_EQ(points[2].x, 7);
    EXPECT_EQ(points[1].y, 1008.5);
}

TEST(ChartPlotting, SymbolLabelsStandOnTheCheckLinePoints)
{
    auto chart = shownChart();
    plotMadeUpLines(*chart, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chart->pointLabel(Series::Series14, i), madeUpLine(i).simboljang) << i;
    // Setting a label replaces the one plotted from the line.
    chart->setPointLabel(Series::Series14, 1, u"탈"_s);
    EXPECT_EQ(chart->pointLabel(Series::Series14, 1), u"탈"_s);
}

TEST(ChartPlotting, RealChartHoldsWhatTheRecordingChartRecords)
{
    auto chart = shownChart();
    RecordingChart recording;
    constexpr int Steps = 50;
    for (int k = 0; k < Steps; ++k) {
        LineValues values = madeUpLine(k);
        // This holds for k = 5, 16, 27, 38 and 49. Both charts must skip these lines in the same
        // way, or every later X would differ.
        if (k % 11 == 5)
            values.real_now = 0; // no step at all
        PlotLine(values, *chart, NumberFormat{});
        PlotLine(values, recording, NumberFormat{});
    }
    for (const SeriesSpec &spec : SeriesLayout) {
        // Derived series are computed by the chart itself, so no recorded points exist to compare
        // them with.
        if (spec.source == PlotSource::Derived)
            continue;
        SCOPED_TRACE(static_cast<int>(spec.series));
        ASSERT_EQ(chart->pointCount(spec.series), recording.pointCount(spec.series));
        const std::vector<PlotPoint> points = pointsOf(*chart, spec.series);
        for (qsizetype i = 0; i < recording.pointCount(spec.series); ++i) {
            // pointsOf gives only the close, so the candle's open, high and low are read from the
            // QCPFinancial data directly.
            if (spec.source == PlotSource::Candle) {
                const RecordingChart::Candle &candle = recording.candles()[i];
                const auto *candles = qobject_cast<QCPFinancial *>(chart->plottable(spec.series));
                const auto real = candles->data()->at(static_cast<int>(i));
                EXPECT_EQ(real->key, candle.x);
                EXPECT_EQ(real->open, candle.open);
                EXPECT_EQ(real->high, candle.high);
                EXPECT_EQ(real->low, candle.low);
                EXPECT_EQ(real->close, candle.close);
                EXPECT_EQ(chart->pointLabel(spec.series, i), candle.label);
            } else {
                const RecordingChart::Point &point = recording.points(spec.series)[i];
                EXPECT_EQ(points[i].x, point.x);
                EXPECT_EQ(points[i].y, point.y);
                EXPECT_EQ(chart->pointLabel(spec.series, i), point.label);
            }
        }
    }
}

TEST(ChartPlotting, ClearingEmptiesEverySeriesWithItsLabels)
{
    auto chart = shownChart();
    plotMadeUpLines(*chart, 30);
    chart->replotNow();
    // The replot has computed Series16 with one point per candle, so clearing has something to
    // empty.
    ASSERT_EQ(chart->pointCount(Series::Series16), 30);
    chart->clearAllSeries();
    chart->replotNow();
    for (const SeriesSpec &spec : SeriesLayout) {
        EXPECT_EQ(chart->pointCount(spec.series), 0) << static_cast<int>(spec.series);
        EXPECT_TRUE(pointsOf(*chart, spec.series).empty());
        EXPECT_TRUE(chart->pointLabel(spec.series, 0).isEmpty());
    }
    // The next stock starts afresh: its first candle at 0, labelled with its own time.
    PlotLine(lineAt(QTime(10, 0, 1), 500), *chart, NumberFormat{});
    // After clearing, X numbering restarts at 0 instead of continuing from 30.
    EXPECT_EQ(pointsOf(*chart, Series::Series13).front().x, 0);
    EXPECT_EQ(chart->pointLabel(Series::Series13, 0), u"10:00:01"_s);
    // Only one line is plotted, so index 2 of Series14 holds no label.
    EXPECT_TRUE(chart->pointLabel(Series::Series14, 2).isEmpty());
}

TEST(ChartPlotting, ClearedChartDrawsLikeANewOne)
{
    auto fresh = shownChart({900, 500});
    auto used = shownChart({900, 500});
    plotMadeUpLines(*used, 30);
    used->replotNow();
    used->clearAllSeries();
    // Clearing must reset more than the data: the axes and the ranges must also draw as on a new
    // widget, pixel for pixel.
    EXPECT_EQ(fresh->renderImage(), used->renderImage());
}

TEST(ChartPlotting, RefusesWhatTheChartCannotTake)
{
    ChartView chart;
    // Candles and the Series16 curve cannot be fed as plain points.
    EXPECT_THROW(chart.addPoint(Series::Series13, 0, 1), std::invalid_argument);
    EXPECT_THROW(chart.addPoint(Series::Series16, 0, 1), std::invalid_argument);
    // With no candles, index 0 does not exist yet.
    EXPECT_THROW(chart.setPointLabel(Series::Series13, 0, u"x"_s), std::out_of_range);
    chart.addPoint(Series::Series14, 1, 0.5);
    // With one Series14 point, only index 0 is valid; 1 and -1 both throw.
    EXPECT_THROW(chart.setPointLabel(Series::Series14, 1, u"x"_s), std::out_of_range);
    EXPECT_THROW(chart.setPointLabel(Series::Series14, -1, u"x"_s), std::out_of_range);
}

TEST(ChartPlotting, AddingOnlySchedulesOneDrawing)
{
    auto chart = shownChart();
    const qint64 before = chart->replotCount();
    QSignalSpy drawings(chart->customPlot(), &QCustomPlot::beforeReplot);
    // No replot happens during 2000 lines, and neither a direct draw nor QCustomPlot's
    // beforeReplot fires.
    plotMadeUpLines(*chart, 2000);
    EXPECT_EQ(chart->replotCount(), before);
    EXPECT_EQ(drawings.count(), 0);
    // The widget's own timer draws once the event loop runs again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart->replotCount() > before; }, 1000));
    // The 2000 additions are coalesced into exactly one replot.
    EXPECT_EQ(chart->replotCount(), before + 1);
}

TEST(ChartPlotting, EnabledStateIsTheWidgets)
{
    ChartView chart;
    Chart &asChart = chart;
    // Going through the Chart base class still changes the QWidget's own enabled state.
    asChart.setEnabled(false);
    EXPECT_FALSE(chart.isEnabled());
    asChart.setEnabled(true);
    EXPECT_TRUE(chart.isEnabled());
}

} // namespace
