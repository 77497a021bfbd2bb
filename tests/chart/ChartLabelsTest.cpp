// The texts the chart places beside its data: the axes' labels, which never overlap one
// another or a band, and the check line's symbol labels, thinned to what fits.
#include "ChartTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>

using namespace Qt::StringLiterals;
using namespace velmorant;
using namespace velmorant::testing;

namespace {

// ---- Data shapes

// Prices around 1.25 million: the widest price labels.
void plotLargePrices(ChartView &chart)
{
    // 200 lines whose prices cycle in steps of 500 over nine lines: k = 8 gives real_now 1,254,000
    // and m1 1,252,000. middlevalue is 1,255,000 on odd k and 0 on even k.
    for (int k = 0; k < 200; ++k) {
        LineValues values = madeUpLine(k);
        values.real_now = 1'250'000 + 500 * (k % 9);
        values.m1 = 1'248'000 + 500 * (k % 9);
        values.m2 = values.m1 + 700;
        values.s1 = values.m1 + 1'200;
        values.s2 = values.m1 + 2'000;
        values.middlevalue = k % 2 ? 1'255'000.0f : 0;
        PlotLine(values, chart, NumberFormat{});
    }
}

// The check lines and the programme amount below zero.
void plotNegativeAmounts(ChartView &chart)
{
    // Over 300 lines, ja1 rises from -0.9 to -0.601. da1 repeats every 50 lines from -0.95 to
    // -0.852, and Ang8 repeats every 30 lines from -16 to 13.
    for (int k = 0; k < 300; ++k) {
        LineValues values = madeUpLine(k);
        values.ja1 = -0.9f + 0.001f * static_cast<float>(k);
        values.da1 = -0.95f + 0.002f * static_cast<float>(k % 50);
        values.Ang8 = -16.0f + static_cast<float>(k % 30);
        PlotLine(values, chart, NumberFormat{});
    }
}

// Check lines from exactly 0 to exactly 1, prices from 0 up: labels at every band edge.
void plotLabelsAtTheEdges(ChartView &chart)
{
    // 40 lines one second apart from 9:00. The price alternates between 32,500 and 32,510, ja1
    // alternates between 0 and 1, and da1 stays at 0.
    for (int k = 0; k < 40; ++k) {
        LineValues values = lineAt(QTime(9, 0).addSecs(k), 32'500 + 10 * (k % 2));
        values.ja1 = k % 2 ? 1.0f : 0.0f;
        values.da1 = 0;
        PlotLine(values, chart, NumberFormat{});
    }
}

// A named way of filling a chart; plot runs on the shown chart before its first replot.
struct ShapeCase
{
    const char *name;
    std::function<void(ChartView &)> plot;
};

// Empty plots nothing, so the labels must still lay out on a chart without data.
const ShapeCase Shapes[] = {
    {"Empty", [](ChartView &) {}},
    {"ShortStock", [](ChartView &chart) { plotMadeUpLines(chart, 5); }},
    {"LongStock", [](ChartView &chart) { plotMadeUpLines(chart, 5000); }},
    {"LargePrices", plotLargePrices},
    {"NegativeAmounts", plotNegativeAmounts},
    {"LabelsAtTheEdges", plotLabelsAtTheEdges},
};

// 1459x300 is wide but very short, which leaves the least room per band.
const QSize Sizes[] = {{1600, 900}, {1200, 700}, {640, 360}, {1459, 300}};

struct LayoutCase
{
    ShapeCase shape;
    QSize size;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.shape.name << " " << c.size.width() << "x" << c.size.height();
}

// Every shape at every size: 6 × 4 = 24 cases.
std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    for (const ShapeCase &shape : Shapes)
        for (const QSize &size : Sizes)
            cases.push_back({shape, size});
    return cases;
}

// Text and box of a label, for failure messages.
std::string describe(const AxisLabel &label)
{
    return QStringLiteral("'%1' at %2,%3 %4x%5")
        .arg(label.text)
        .arg(label.box.x())
        .arg(label.box.y())
        .arg(label.box.width())
        .arg(label.box.height())
        .toStdString();
}

class AxisLabelLayout : public ::testing::TestWithParam<LayoutCase>
{
protected:
    // The chart is replotted before axisLabels() and plotArea() are read, so the boxes match this
    // size. Each band's axis rect is copied as a QRectF for the overlap checks.
    void SetUp() override
    {
        chart = shownChart(GetParam().size);
        GetParam().shape.plot(*chart);
        chart->replotNow();
        labels = chart->axisLabels();
        plot = chart->plotArea();
        for (const BandLayout &band : Bands) {
            const QCPAxisRect *rect = rectOf(*chart, band.band);
            rects.emplace_back(rect->left(), rect->top(), rect->width(), rect->height());
        }
    }

    // Top and bottom axis labels ignore band, which is compared only for value-axis labels and
    // titles. The returned pointers point into labels, so they stay valid only while labels is
    // unchanged.
    std::vector<const AxisLabel *> labelsAt(AxisLabel::Place place, Band band = Band::Price) const
    {
        std::vector<const AxisLabel *> found;
        for (const AxisLabel &label : labels) {
            const bool ofBand =
                (place != AxisLabel::Place::ValueAxis && place != AxisLabel::Place::Title) ||
                label.band == band;
            if (label.place == place && ofBand)
                found.push_back(&label);
        }
        return found;
    }

    std::unique_ptr<ChartView> chart;
    std::vector<AxisLabel> labels;
    QRect plot;
    std::vector<QRectF> rects;
};

TEST_P(AxisLabelLayout, NoLabelOverlapsAnotherOrABand)
{
    // Bands must not overlap each other either, or the label checks against them would mean
    // nothing.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j])) << "bands " << i << " and " << j;
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                << describe(labels[i]) << " over " << describe(labels[j]);
        }
        for (const QRectF &rect : rects)
            EXPECT_FALSE(labels[i].box.intersects(rect)) << describe(labels[i]) << " in a band";
    }
}

TEST_P(AxisLabelLayout, EachAxisKeepsItsLabelsBesideIt)
{
    // The time labels sit wholly above or below the plot area; the value labels and band titles
    // lie to its right.
    for (const AxisLabel *label : labelsAt(AxisLabel::Place::TopAxis)) {
        EXPECT_LE(label->box.bottom(), plot.top()) << describe(*label);
    }
    for (const AxisLabel *label : labelsAt(AxisLabel::Place::BottomAxis)) {
        EXPECT_GE(label->box.top(), plot.bottom()) << describe(*label);
    }
    for (const AxisLabel &label : labels) {
        if (label.place == AxisLabel::Place::ValueAxis || label.place == AxisLabel::Place::Title) {
            EXPECT_GT(label.box.left(), plot.right()) << describe(label);
        }
    }
    // Only what overlaps goes: every axis still reads.
    EXPECT_GE(labelsAt(AxisLabel::Place::TopAxis).size(), 2u);
    EXPECT_GE(labelsAt(AxisLabel::Place::BottomAxis).size(), 2u);
    EXPECT_GE(labelsAt(AxisLabel::Place::ValueAxis, Band::Price).size(), 2u);
    EXPECT_GE(labelsAt(AxisLabel::Place::ValueAxis, Band::CheckLine).size(), 1u);
    EXPECT_GE(labelsAt(AxisLabel::Place::ValueAxis, Band::Levels).size(), 4u);
    const auto titles = labelsAt(AxisLabel::Place::Title, Band::CheckLine);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles.front()->text, u"Check Line"_s);
    EXPECT_TRUE(titles.front()->vertical);
}

// Each level label must parse as a whole number and sit on its tick within half a pixel. Levels
// run 0 to 15.
TEST_P(AxisLabelLayout, LevelLabelsAreTheWholeLevelsAtTheirTicks)
{
    const QCPAxis *axis = rectOf(*chart, Band::Levels)->axis(QCPAxis::atRight);
    std::set<int> levels;
    for (const AxisLabel *label : labelsAt(AxisLabel::Place::ValueAxis, Band::Levels)) {
        bool whole = false;
        const int level = label->text.toInt(&whole);
        ASSERT_TRUE(whole) << describe(*label);
        EXPECT_NEAR(label->box.center().y(), axis->coordToPixel(level), 0.5) << describe(*label);
        levels.insert(level);
    }
    EXPECT_GE(*levels.begin(), 0);
    EXPECT_LE(*levels.rbegin(), 15);
    // Where the band is tall enough for them, all sixteen, the top one included.
    if (GetParam().size.height() >= 700) {
        // From a height of 700 up, the band fits all sixteen levels, 0 through 15.
        EXPECT_EQ(levels.size(), 16u);
    }
}

// Names such as LongStock_640x360 come from the shape and the size.
INSTANTIATE_TEST_SUITE_P(ShapesAndSizes, AxisLabelLayout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                             return std::string(info.param.shape.name) + "_" +
                                    std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height());
                         });

// Renders the chart and counts dark pixels (gray below 100) inside each label's box, clipped to
// the image. More than 3 shows the text is drawn where axisLabels() says.
TEST(AxisLabels, AreDrawnWhereTheyArePlaced)
{
    auto chart = shownChart({1200, 700});
    plotMadeUpLines(*chart, 50);
    chart->replotNow();
    const QImage image = chart->renderImage();
    const std::vector<AxisLabel> labels = chart->axisLabels();
    ASSERT_FALSE(labels.empty());
    // Ink (dark pixels) inside every label's box.
    for (const AxisLabel &label : labels) {
        int ink = 0;
        const QRect box = label.box.toAlignedRect().intersected(image.rect());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(ink, 3) << describe(label);
    }
}

// ---- Symbol labels

class SymbolLabels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 3000 lines at 1200x700: far more labels than fit, so thinning must happen in the
        // automatic view.
        chart = shownChart({1200, 700});
        plotMadeUpLines(*chart, Steps); // every other line has a label
        chart->replotNow();
    }

    // The labelled points whose X the view shows.
    std::set<qsizetype> labelledInView() const
    {
        // Point i is plotted at x = i + 1; only points that have a label and whose x lies in the
        // key axis range are counted.
        const QCPAxis *axis = chart->plottable(Series::Series14)->keyAxis();
        std::set<qsizetype> shown;
        for (qsizetype i = 0; i < chart->pointCount(Series::Series14); ++i) {
            const double x = static_cast<double>(i + 1);
            if (!chart->pointLabel(Series::Series14, i).isEmpty() && axis->range().contains(x))
                shown.insert(i);
        }
        return shown;
    }

    // Marks are checked in the order symbolMarks() returns them. Each must be centred over its
    // point, with its bottom 3 px above it, and start no further left than the previous one ends.
    void expectEachAtItsPointAndApart(const std::vector<ShownMark> &marks) const
    {
        const QCPAbstractPlottable *line = chart->plottable(Series::Series14);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const ShownMark &mark = marks[i];
            EXPECT_EQ(mark.text, chart->pointLabel(Series::Series14, mark.index));
            const std::vector<PlotPoint> points = pointsOf(*chart, Series::Series14);
            const PlotPoint &point = points[static_cast<std::size_t>(mark.index)];
            // Centred over its point, just above it.
            EXPECT_NEAR(mark.box.center().x(), line->keyAxis()->coordToPixel(point.x), 0.5);
            EXPECT_NEAR(mark.box.bottom(), line->valueAxis()->coordToPixel(point.y) - 3, 0.5);
            // Side by side, never stacked: no block of text, whatever the line does.
            if (i > 0) {
                EXPECT_GE(mark.box.left(), marks[i - 1].box.right())
                    << mark.text.toStdString() << " over " << marks[i - 1].text.toStdString();
            }
        }
    }

    static constexpr int Steps = 3000;
    std::unique_ptr<ChartView> chart;
};

TEST_F(SymbolLabels, ALongStockShowsOnlyTheLabelsThatFitApart)
{
    const std::vector<ShownMark> marks = chart->symbolMarks();
    ASSERT_GT(marks.size(), 10u);
    // Fewer than a tenth of the labelled points in view get a mark.
    EXPECT_LT(marks.size(), labelledInView().size() / 10);
    expectEachAtItsPointAndApart(marks);
}

TEST_F(SymbolLabels, ZoomedInFarEnoughEveryLabelShows)
{
    const QCPAxisRect *price = rectOf(*chart, Band::Price);
    const QCPAxis *bottom = rectOf(*chart, Band::Levels)->axis(QCPAxis::atBottom);
    // Maps a step and a share of the price band's height to a screen point; the drag spans steps
    // 1500 to 1512.
    const auto at = [&](double step, double share) {
        return QPoint(static_cast<int>(bottom->coordToPixel(step)),
                      price->top() + static_cast<int>(price->height() * share));
    };
    // Dragging a box zooms in and leaves the automatic view. With about 12 steps in view, each
    // labelled point has room for its mark.
    drag(chart->customPlot(), at(1500, 0.1), at(1512, 0.9), Qt::LeftButton);
    chart->replotNow();
    ASSERT_FALSE(chart->automaticView());

    const std::set<qsizetype> expected = labelledInView();
    ASSERT_GE(expected.size(), 5u);
    std::set<qsizetype> shown;
    const std::vector<ShownMark> marks = chart->symbolMarks();
    for (const ShownMark &mark : marks) {
        if (expected.count(mark.index))
            shown.insert(mark.index);
    }
    // Only marks of points in view are compared, so a mark for a point outside the range does not
    // fail the check.
    EXPECT_EQ(shown, expected);
    expectEachAtItsPointAndApart(marks);
}

TEST_F(SymbolLabels, AreDrawnAsPlaced)
{
    // The same chart without its labels differs exactly where the marks stand.
    const QImage with = chart->renderImage();
    const std::vector<ShownMark> marks = chart->symbolMarks();
    // The same lines with simboljang cleared: the chart identical except for the labels.
    auto plain = shownChart({1200, 700});
    for (int k = 0; k < Steps; ++k) {
        LineValues values = madeUpLine(k);
        values.simboljang.clear();
        PlotLine(values, *plain, NumberFormat{});
    }
    plain->replotNow();
    const QImage without = plain->renderImage();
    ASSERT_EQ(with.size(), without.size());
    for (const ShownMark &mark : marks) {
        const QRect box = mark.box.toAlignedRect().intersected(with.rect());
        // More than 3 differing pixels in each box shows each mark is drawn.
        int differing = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                differing += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
        EXPECT_GT(differing, 3) << mark.text.toStdString();
    }
    int outside = 0;
    // Every second pixel is sampled. Any difference must lie within 2 px of some mark's box, so no
    // label is drawn anywhere else.
    for (int y = 0; y < with.height(); y += 2) {
        for (int x = 0; x < with.width(); x += 2) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            const bool inMark = std::any_of(marks.begin(), marks.end(), [&](const ShownMark &m) {
                return m.box.adjusted(-2, -2, 2, 2).contains(QPointF(x, y));
            });
            outside += inMark ? 0 : 1;
        }
    }
    EXPECT_EQ(outside, 0);
}

} // namespace
