/*
 * Checks the static table that describes the chart. SeriesLayout lists each series in drawing
 * order with its kind, band, look and data source. Bands gives each band's vertical extent in
 * percent, and PlottedValueSeries lists the value series in the order a step plots them. The cases
 * cover counts and uniqueness, band stacking, axis and hit flags, the LayoutIndex and SpecOf
 * lookups, and a golden copy of every row's title, legend, colour, point style, CSV column and
 * bound LineValues field.
 */
#include "replay/SeriesLayout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace velmorant;

namespace {

// Counts the layout rows that belong to one band.
int count(Band band)
{
    return static_cast<int>(std::count_if(SeriesLayout.begin(), SeriesLayout.end(),
                                          [band](const SeriesSpec &s) { return s.band == band; }));
}

TEST(SeriesLayout, HoldsTwentySevenDistinctSeriesInTheirBands)
{
    std::set<Series> seen;
    for (const SeriesSpec &spec : SeriesLayout)
        EXPECT_TRUE(seen.insert(spec.series).second) << static_cast<int>(spec.series);
    // Series numbers run from 1 to 32 with 0, 5 to 8 and 18 absent, which leaves exactly 27
    // values.
    EXPECT_EQ(seen.size(), 27u);
    EXPECT_EQ(count(Band::Price), 3);
    EXPECT_EQ(count(Band::CheckLine), 2);
    EXPECT_EQ(count(Band::Levels), 22);
}

TEST(SeriesLayout, BandsStackWithoutGapFromOneToOneHundredPercent)
{
    // Bands start at 1 percent and end at 100, and each band's top equals the previous band's
    // bottom, so there is neither a gap nor an overlap.
    EXPECT_EQ(Bands.front().topPercent, 1);
    EXPECT_EQ(Bands.back().bottomPercent, 100);
    for (std::size_t i = 1; i < Bands.size(); ++i)
        EXPECT_EQ(Bands[i].topPercent, Bands[i - 1].bottomPercent);
}

TEST(SeriesLayout, LevelBandPlotsTwentyTwoDistinctFields)
{
    // Member pointers have no order, only equality.
    std::vector<float LineValues::*> fields;
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.band == Band::Levels) {
            // ASSERT, because a level series without a Value source would have no field to
            // compare.
            ASSERT_EQ(spec.source, PlotSource::Value);
            EXPECT_EQ(std::find(fields.begin(), fields.end(), spec.value), fields.end())
                << static_cast<int>(spec.series);
            fields.push_back(spec.value);
        }
    }
    EXPECT_EQ(fields.size(), 22u);
}

TEST(SeriesLayout, EveryPlottedSeriesHasOnePlaceInTheStepAndOneCsvColumn)
{
    std::set<std::string> columns;
    // PlottedValueSeries is indexed by plotOrder. Entry i must be the spec whose plotOrder is i,
    // bound to a LineValues field and to a CSV column no other series uses.
    for (std::size_t order = 0; order < PlottedValueSeries.size(); ++order) {
        const SeriesSpec *spec = PlottedValueSeries[order];
        ASSERT_NE(spec, nullptr) << order;
        EXPECT_EQ(spec->plotOrder, static_cast<int>(order));
        EXPECT_NE(spec->value, nullptr);
        EXPECT_FALSE(spec->csvColumn.empty());
        EXPECT_TRUE(columns.insert(std::string(spec->csvColumn)).second) << spec->csvColumn;
    }
    // Series fed any other way are left out of the step order and write no CSV column; in the
    // golden rows these are the candles and the derived trend.
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.source != PlotSource::Value) {
            EXPECT_EQ(spec.plotOrder, -1);
            EXPECT_TRUE(spec.csvColumn.empty());
        }
    }
}

TEST(SeriesLayout, OnlyTheCheckLineRunsOnTheTopAxisAndShowsLabels)
{
    for (const SeriesSpec &spec : SeriesLayout) {
        // Series20 is also in the check-line band, yet it stays on the default axis without
        // labels.
        const bool checkLine = spec.series == Series::Series14;
        EXPECT_EQ(spec.topAxis, checkLine) << static_cast<int>(spec.series);
        EXPECT_EQ(spec.labelsShown, checkLine) << static_cast<int>(spec.series);
        // Every kind except bars highlights on hover.
        EXPECT_EQ(spec.hoverHighlight, spec.kind != SeriesKind::Bar);
    }
}

TEST(SeriesLayout, KeepsInsertionOrderAndPointOnlyHitsWhereTheLayoutSaysSo)
{
    // X order none: the candles (every value list) and both check lines.
    const std::set<Series> insertionOrder = {Series::Series13, Series::Series14, Series::Series20};
    for (const SeriesSpec &spec : SeriesLayout) {
        SCOPED_TRACE(static_cast<int>(spec.series));
        // xAscending is false for exactly these three series.
        EXPECT_EQ(spec.xAscending, !insertionOrder.contains(spec.series));
        // Only the points of Series24 and of the point series count for the mouse.
        const bool lineHits = spec.kind == SeriesKind::Line && spec.series != Series::Series24;
        EXPECT_EQ(spec.lineHits, lineHits);
    }
}

TEST(SeriesLayout, FindsEachRowByItsSeries)
{
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row) {
        // For every row, LayoutIndex gives the array position and SpecOf returns a reference into
        // SeriesLayout itself.
        EXPECT_EQ(LayoutIndex(SeriesLayout[row].series), row);
        EXPECT_EQ(&SpecOf(SeriesLayout[row].series), &SeriesLayout[row]);
    }
    // These are the numbers from 0 to 33 that name no row, and LayoutIndex throws
    // std::out_of_range for each of them.
    for (int unused : {0, 5, 6, 7, 8, 18, 33})
        EXPECT_THROW(LayoutIndex(static_cast<Series>(unused)), std::out_of_range) << unused;
}

// The documented layout, row by row in the chart's drawing order.
struct GoldenRow
{
    // Compared with the enum through static_cast<int>.
    int series;
    SeriesKind kind;
    Band band;
    std::u16string_view title;
    std::u16string_view legend;
    Rgb colour;
    PointShape shape;
    bool pointsShown;
    int pointSize;
    // Empty for Series13 and Series16, the two rows that have no CSV column.
    std::string_view csvColumn;
};

using enum SeriesKind;
using enum Band;
using enum PointShape;

// Rows in SeriesLayout order with RGB colours. Series24 keeps a point size of 1 although its
// points are not shown.
constexpr GoldenRow Golden[] = {
    {13, Candle, Price, u"Series13_현재가", u"현재", {0, 128, 128}, Rectangle, false, 0, ""},
    {16, Line, Price, u"Series16_곡선추세", u"추세", {0, 128, 0}, Rectangle, false, 0, ""},
    {14, Line, CheckLine, u"Series14_장타선", u"장선", {128, 128, 255}, Rectangle, false, 0, "ja1"},
    {20, Line, CheckLine, u"Series20_단타선", u"단선", {0, 128, 0}, Rectangle, false, 0, "da1"},
    {9,
     Line,
     Price,
     u"Series9_중간저항",
     u"중간저항",
     {128, 0, 128},
     Rectangle,
     false,
     0,
     "resistance"},
    {1, Line, Levels, u"Series1_배수", u"배수", {0, 128, 192}, Circle, true, 1, "newBaesu"},
    {2, Line, Levels, u"Series2_강도", u"강도", {255, 0, 0}, Triangle, true, 1, "jnAng"},
    {24, Line, Levels, u"Series24_당일프금", u"당일프금", {64, 0, 128}, Triangle, false, 1, "Ang8"},
    {3, Line, Levels, u"Series3_실제비율", u"실비", {0, 0, 255}, Diamond, true, 2, "meRatio"},
    {28,
     Point,
     Levels,
     u"Series28_썅승등수",
     u"썅승등수",
     {128, 128, 0},
     Hexagon,
     true,
     2,
     "amtRatio"},
    {19, Point, Levels, u"Series19_저항등수", u"저항등수", {0, 128, 0}, Hexagon, true, 2, "Ang5"},
    {11, Point, Levels, u"Series11_배간등수", u"배간등수", {0, 128, 255}, Circle, true, 1, "Ang1"},
    {25, Point, Levels, u"Series25_주상등수", u"주상등수", {87, 167, 225}, Circle, true, 2, "Ang9"},
    {21, Point, Levels, u"Series21_거래등수", u"거래등수", {255, 128, 64}, Circle, true, 1, "Ang6"},
    {15,
     Point,
     Levels,
     u"Series15_프금등수",
     u"프금등수",
     {0, 128, 192},
     RightTriangle,
     true,
     2,
     "Ang3"},
    {12, Point, Levels, u"Series12_BGMs존재", u"실s존재", {0, 255, 0}, Diamond, true, 2, "Ang2"},
    {23, Point, Levels, u"Series23_썅존재", u"썅존재", {128, 128, 0}, Diamond, true, 2, "Ang7"},
    {26, Point, Levels, u"Series26_량존재", u"량존재", {128, 0, 255}, Diamond, true, 2, "Ang10"},
    {27,
     Point,
     Levels,
     u"Series27_썅3꼭존재",
     u"썅3꼭존재",
     {0, 204, 204},
     DownTriangle,
     true,
     2,
     "Ang11"},
    {4, Line, Levels, u"Series4_호갯율", u"호갯율", {128, 0, 0}, Triangle, true, 2, "sunMedo"},
    {10,
     Bar,
     Levels,
     u"Series10_호상비율",
     u"호상비율",
     {128, 128, 192},
     Rectangle,
     false,
     0,
     "tmpReal3"},
    {17,
     Line,
     Levels,
     u"Series17_프증비율",
     u"프증비율",
     {255, 128, 255},
     Circle,
     true,
     1,
     "proRatio"},
    {22,
     Point,
     Levels,
     u"Series22_호상등수",
     u"호상등수",
     {128, 128, 128},
     Diamond,
     true,
     2,
     "HoSRatio"},
    {29,
     Point,
     Levels,
     u"Series29_호갯등수",
     u"호갯등수",
     {0, 255, 255},
     Circle,
     true,
     2,
     "HoGetRatio"},
    {30, Line, Levels, u"Series30_실비1분", u"실비1분", {255, 47, 151}, Diamond, true, 2, "Silmin"},
    {31, Point, Levels, u"Series31_배합등수", u"배합", {0, 128, 192}, Hexagon, true, 2, "baehap"},
    {32, Point, Levels, u"Series32_실합등수", u"실합", {0, 0, 128}, Hexagon, true, 2, "silhap"},
};

TEST(SeriesLayout, MatchesTheDocumentedLayout)
{
    // ASSERT stops the case before the loop could index past the shorter table.
    ASSERT_EQ(std::size(Golden), SeriesLayout.size());
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row) {
        const SeriesSpec &spec = SeriesLayout[row];
        const GoldenRow &golden = Golden[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(static_cast<int>(spec.series), golden.series);
        EXPECT_EQ(spec.kind, golden.kind);
        EXPECT_EQ(spec.band, golden.band);
        // Strings and colours are compared with == inside EXPECT_TRUE, so a mismatch shows the row
        // through SCOPED_TRACE but not the two values.
        EXPECT_TRUE(spec.title == golden.title);
        EXPECT_TRUE(spec.legend == golden.legend);
        EXPECT_TRUE(spec.colour == golden.colour);
        EXPECT_EQ(spec.shape, golden.shape);
        EXPECT_EQ(spec.pointsShown, golden.pointsShown);
        EXPECT_EQ(spec.pointSize, golden.pointSize);
        EXPECT_EQ(spec.csvColumn, golden.csvColumn);
    }

    // The settings that only a few rows have.
    EXPECT_EQ(SpecOf(Series::Series14).lineWidth, 2);
    EXPECT_EQ(SpecOf(Series::Series30).lineWidth, 2);
    EXPECT_EQ(SpecOf(Series::Series10).transparencyPercent, 72);
    EXPECT_TRUE(SpecOf(Series::Series27).symbolOutline);
    EXPECT_TRUE((SpecOf(Series::Series25).symbolFill == Rgb{255, 0, 128}));
    EXPECT_TRUE((SpecOf(Series::Series29).symbolFill == Rgb{128, 64, 0}));
    EXPECT_TRUE((SpecOf(Series::Series22).symbolFill == Rgb{128, 128, 128}));
    // Series13 and Series16 are the only rows with a source other than Value, which is why
    // PlottedValueSeries holds 25 entries against 27 rows.
    EXPECT_EQ(SpecOf(Series::Series13).source, PlotSource::Candle);
    EXPECT_EQ(SpecOf(Series::Series16).source, PlotSource::Derived);
}

TEST(SeriesLayout, PlotsTheStepInTheDocumentedOrder)
{
    // The step order differs from the drawing order: Series9 comes first here but fifth in the
    // layout.
    const int expected[] = {9,  14, 20, 1,  2,  3,  4,  28, 31, 32, 10, 11, 12,
                            23, 15, 17, 19, 21, 24, 25, 26, 27, 22, 29, 30};
    ASSERT_EQ(std::size(expected), PlottedValueSeries.size());
    for (std::size_t i = 0; i < PlottedValueSeries.size(); ++i)
        EXPECT_EQ(static_cast<int>(PlottedValueSeries[i]->series), expected[i]) << i;

    // Maps each plotted series to the LineValues field it must read. at throws std::out_of_range
    // for a plotted series missing from the map, and that fails the case.
    const std::map<Series, float LineValues::*> fields = {
        {Series::Series9, &LineValues::middlevalue}, {Series::Series14, &LineValues::ja1},
        {Series::Series20, &LineValues::da1},        {Series::Series1, &LineValues::newBaesu},
        {Series::Series2, &LineValues::jnAng},       {Series::Series3, &LineValues::meRatio},
        {Series::Series4, &LineValues::sunMedo},     {Series::Series28, &LineValues::amtRatio},
        {Series::Series31, &LineValues::baehap},     {Series::Series32, &LineValues::silhap},
        {Series::Series10, &LineValues::tmpReal3},   {Series::Series11, &LineValues::Ang1},
        {Series::Series12, &LineValues::Ang2},       {Series::Series23, &LineValues::Ang7},
        {Series::Series15, &LineValues::Ang3},       {Series::Series17, &LineValues::proRatio},
        {Series::Series19, &LineValues::Ang5},       {Series::Series21, &LineValues::Ang6},
        {Series::Series24, &LineValues::Ang8},       {Series::Series25, &LineValues::Ang9},
        {Series::Series26, &LineValues::Ang10},      {Series::Series27, &LineValues::Ang11},
        {Series::Series22, &LineValues::HoSRatio},   {Series::Series29, &LineValues::HoGetRatio},
        {Series::Series30, &LineValues::Silmin},
    };
    for (const SeriesSpec *spec : PlottedValueSeries)
        EXPECT_TRUE(spec->value == fields.at(spec->series)) << static_cast<int>(spec->series);
}

} // namespace
