// Drawing by pixel columns: on generated stocks of growing length, the picture against the
// drawing of every step (exactly equal where each step has a column, within a small tolerance
// where many share one), the values read back from the full data, and zooming in that shows
// every step again.
#include "ChartTestSupport.h"
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "replay/HeadlessRun.h"
#include "replay/LogLinesView.h"
#include "replay/RecordingChart.h"
#include "replay/StockGrouping.h"
#include "replay/StockStepper.h"

#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

using namespace velmorant;
using namespace velmorant::testing;

namespace {

const QSize PictureSize{1400, 900};

// One generated stock of about `lines` lines, read whole onto `chart` as the window opens it.
class GeneratedStock
{
public:
    explicit GeneratedStock(qsizetype lines)
        : m_log(DayLogText::fromBytes(generate(lines))), m_lines(m_log),
          m_grouping(GroupHeadless(m_lines, HeadlessSettings{}))
    {
    }

    void openOn(Chart &chart) const
    {
        const StockLines &stock =
            m_grouping.stocks[static_cast<std::size_t>(m_grouping.array_hoga_no[0])];
        StockStepper stepper(m_lines, stock, QStringLiteral("generated.log"), LineValues{},
                             NumberFormat{}, chart);
        stepper.showStart();
        stepper.toEnd();
        ASSERT_FALSE(stepper.failure().has_value());
    }

private:
    static QByteArray generate(qsizetype lines)
    {
        GeneratorOptions options;
        options.seed = 17;
        options.stocks = 1;
        options.lines = lines;
        options.encoding = GeneratedEncoding::Utf8;
        return GenerateDayLog(options);
    }

    DayLogText m_log;
    LogLinesView m_lines;
    StockGrouping m_grouping;
};

// The share of pixels whose colours differ by more than `tolerance` (of 255) in any channel.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (std::abs(qRed(l[x]) - qRed(r[x])) > tolerance ||
                std::abs(qGreen(l[x]) - qGreen(r[x])) > tolerance ||
                std::abs(qBlue(l[x]) - qBlue(r[x])) > tolerance)
                ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(left.width()) * left.height());
}

std::unique_ptr<ChartView> chartOf(const GeneratedStock &stock)
{
    std::unique_ptr<ChartView> chart = shownChart(PictureSize);
    stock.openOn(*chart);
    chart->replotNow();
    return chart;
}

QImage pictureDrawn(ChartView &chart, ChartView::Drawing drawing)
{
    chart.setDrawing(drawing);
    QImage picture = chart.renderImage();
    chart.setDrawing(ChartView::Drawing::ByColumns);
    return picture;
}

// Generated once per length for the whole run: the longest takes a while to make.
const GeneratedStock &stockOf(qsizetype lines)
{
    static std::map<qsizetype, std::unique_ptr<GeneratedStock>> made;
    std::unique_ptr<GeneratedStock> &stock = made[lines];
    if (!stock)
        stock = std::make_unique<GeneratedStock>(lines);
    return *stock;
}

class ColumnDrawing : public ::testing::TestWithParam<qsizetype>
{
};

TEST_P(ColumnDrawing, LooksLikeTheDrawingOfEveryStep)
{
    std::unique_ptr<ChartView> chart = chartOf(stockOf(GetParam()));
    const qsizetype steps = chart->pointCount(Series::Series13);
    ASSERT_GT(steps, GetParam() * 9 / 10);
    const QImage everyStep = pictureDrawn(*chart, ChartView::Drawing::EveryStep);
    const QImage byColumns = pictureDrawn(*chart, ChartView::Drawing::ByColumns);
    ASSERT_EQ(byColumns.size(), PictureSize);

    const int columns = chart->plotArea().width();
    if (steps <= columns) {
        EXPECT_EQ(byColumns, everyStep) << "each step has a column of its own";
    } else {
        // At most 0.5 % of the pixels differ by more than 8 %.
        const double share = differingShare(byColumns, everyStep, 255 * 8 / 100);
        EXPECT_LE(share, 0.005) << steps << " steps over " << columns << " columns";
        std::printf("%lld steps: %.4f %% of the pixels differ\n", static_cast<long long>(steps),
                    share * 100);
    }
    // Both drew the stock: far from the picture of the empty chart.
    EXPECT_GT(differingShare(byColumns, shownChart(PictureSize)->renderImage(), 255 * 8 / 100),
              0.02);
    // The symbol labels follow one rule in both drawings.
    chart->setDrawing(ChartView::Drawing::EveryStep);
    chart->replotNow();
    const std::vector<ShownMark> everyStepMarks = chart->symbolMarks();
    chart->setDrawing(ChartView::Drawing::ByColumns);
    chart->replotNow();
    const std::vector<ShownMark> marks = chart->symbolMarks();
    ASSERT_EQ(marks.size(), everyStepMarks.size());
    ASSERT_FALSE(marks.empty());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].index, everyStepMarks[i].index);
        EXPECT_EQ(marks[i].box, everyStepMarks[i].box);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ColumnDrawing, ::testing::Values(50, 1400, 5000, 100000),
                         [](const ::testing::TestParamInfo<qsizetype> &info) {
                             return "Steps" + std::to_string(info.param);
                         });

// What the chart reads back comes from every step, however it is drawn.
TEST(ColumnDrawingReadBack, ValuesComeFromTheFullData)
{
    const GeneratedStock &stock = stockOf(100000);
    std::unique_ptr<ChartView> chart = chartOf(stock);
    RecordingChart recording;
    stock.openOn(recording);
    const qsizetype steps = chart->pointCount(Series::Series13);
    ASSERT_EQ(steps, static_cast<qsizetype>(recording.candles().size()));
    for (qsizetype step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        const std::optional<StepValues> values = chart->valuesAt(step);
        ASSERT_TRUE(values.has_value());
        const RecordingChart::Candle &candle = recording.candles()[static_cast<std::size_t>(step)];
        ASSERT_EQ(values->candle.open, candle.open);
        ASSERT_EQ(values->candle.high, candle.high);
        ASSERT_EQ(values->candle.low, candle.low);
        ASSERT_EQ(values->candle.close, candle.close);
        ASSERT_EQ(values->time, candle.label);
        // Every series' point of the same line, at X = step + 1, if it has one.
        const double x = static_cast<double>(step + 1);
        for (const StepValues::Point &point : values->points) {
            const std::vector<RecordingChart::Point> &recorded = recording.points(point.series);
            const auto at = std::lower_bound(
                recorded.begin(), recorded.end(), x,
                [](const RecordingChart::Point &p, double key) { return p.x < key; });
            if (at == recorded.end() || at->x != x) {
                ASSERT_FALSE(point.value.has_value()) << static_cast<int>(point.series);
                continue;
            }
            ASSERT_EQ(point.value, at->y) << static_cast<int>(point.series);
            ASSERT_EQ(point.label, at->label) << static_cast<int>(point.series);
        }
    }
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.source == PlotSource::Value) {
            EXPECT_EQ(chart->pointCount(spec.series), recording.pointCount(spec.series));
        }
    }
}

// Zoomed in with the chart's own tool until each step has a column, the columns draw exactly
// what the drawing of every step draws.
TEST(ColumnDrawingZoom, ZoomingInShowsEveryStepAgain)
{
    std::unique_ptr<ChartView> chart = chartOf(stockOf(100000));
    const QCPAxisRect *price = rectOf(*chart, Band::Price);
    const QCPAxis *bottom = rectOf(*chart, Band::Levels)->axis(QCPAxis::atBottom);
    const auto at = [&](double step, double share) {
        return QPoint(static_cast<int>(bottom->coordToPixel(step)),
                      price->top() + static_cast<int>(price->height() * share));
    };
    drag(chart->customPlot(), at(40000, 0.05), at(40400, 0.95), Qt::LeftButton);
    chart->replotNow();
    ASSERT_FALSE(chart->automaticView());
    ASSERT_LT(bottom->range().size(), chart->plotArea().width());

    const QImage byColumns = pictureDrawn(*chart, ChartView::Drawing::ByColumns);
    EXPECT_EQ(byColumns, pictureDrawn(*chart, ChartView::Drawing::EveryStep));

    // And back out, the whole stock by columns again.
    chart->resetView();
    chart->replotNow();
    EXPECT_NE(chart->renderImage(), byColumns);
    EXPECT_GT(bottom->range().size(), 90000);
}

} // namespace
