// The chart's series as one table: what each series plots, where and how it is drawn, and
// what the export calls it. The replay, the chart widget and the export all read it.
#pragma once

#include "replay/SeriesSpec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace velmorant {

// One horizontal band of the plot area; each band's bottom edge is the next band's top edge.
struct BandLayout
{
    Band band;
    // Top and bottom edge, in per cent of the plot height from its top.
    int topPercent;
    int bottomPercent;
};

// Price gets 44 per cent of the height below a 1 per cent margin, the check lines get 15, and the
// levels get the lower 40.
inline constexpr std::array<BandLayout, 3> Bands = {{
    {Band::Price, 1, 45},
    {Band::CheckLine, 45, 60},
    {Band::Levels, 60, 100},
}};

// The level band's fixed scale.
inline constexpr double LevelAxisMinimum = 0;
// With a step of 1 the level axis shows 16 ticks, 0 through 15.
inline constexpr double LevelAxisMaximum = 15;
inline constexpr double LevelAxisStep = 1;

// The pieces the table is made of.
namespace seriesrows {

using namespace std::literals;

// The colours of the layout: the toolkit's named colours, and the stored colour numbers
// (red in the low byte) written out as components.
inline constexpr Rgb Teal{0, 128, 128};
inline constexpr Rgb Green{0, 128, 0};
inline constexpr Rgb Purple{128, 0, 128};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb Olive{128, 128, 0};
inline constexpr Rgb Lime{0, 255, 0};
inline constexpr Rgb Maroon{128, 0, 0};
inline constexpr Rgb Gray{128, 128, 128};
inline constexpr Rgb Aqua{0, 255, 255};
inline constexpr Rgb Navy{0, 0, 128};
// Colours with no toolkit name are named by their stored number. Their braces hold the components
// in the same order as the named colours above, red first.
inline constexpr Rgb Colour16744576{128, 128, 255};
inline constexpr Rgb Colour12615680{0, 128, 192};
inline constexpr Rgb Colour8388672{64, 0, 128};
inline constexpr Rgb Colour16744448{0, 128, 255};
inline constexpr Rgb Colour14788439{87, 167, 225};
inline constexpr Rgb Colour8388863{255, 0, 128};
inline constexpr Rgb Colour4227327{255, 128, 64};
inline constexpr Rgb Colour16711808{128, 0, 255};
inline constexpr Rgb Colour13421568{0, 204, 204};
inline constexpr Rgb Colour12615808{128, 128, 192};
inline constexpr Rgb Colour16744703{255, 128, 255};
inline constexpr Rgb Colour16512{128, 64, 0};
inline constexpr Rgb Colour9908223{255, 47, 151};

// What a Value series plots: the LineValues member a step reads, its slot in PlottedValueSeries
// and its export column name. Rows that plot no line value pass {nullptr, -1, {}}.
struct Plotted
{
    float LineValues::*value;
    // Must be unique and within 0 to 24 for every Value row, because plottedInOrder files each row
    // by this number.
    int order;
    std::string_view csvColumn;
};

// Builds a row with the shared defaults: no top axis, symbol fill equal to the colour, no symbol
// outline, line width 1 and no transparency. Labels are hidden and X is ascending. Hover highlight
// is on except for bars, line hits are on only for lines, and the source is Value.
constexpr SeriesSpec series(Series id, SeriesKind kind, Band band, std::u16string_view title,
                            std::u16string_view legend, Rgb colour, PointShape shape,
                            bool pointsShown, int pointSize, Plotted plotted)
{
    // Positional aggregate initialisation: the arguments must follow SeriesSpec's field order,
    // because the inline names are only labels.
    return SeriesSpec{id,
                      kind,
                      band,
                      /*topAxis*/ false,
                      title,
                      legend,
                      colour,
                      /*symbolFill*/ colour,
                      shape,
                      pointsShown,
                      pointSize,
                      /*symbolOutline*/ false,
                      /*lineWidth*/ 1,
                      /*transparencyPercent*/ 0,
                      /*hoverHighlight*/ kind != SeriesKind::Bar,
                      /*labelsShown*/ false,
                      /*xAscending*/ true,
                      /*lineHits*/ kind == SeriesKind::Line,
                      PlotSource::Value,
                      plotted.value,
                      plotted.order,
                      plotted.csvColumn};
}

constexpr SeriesSpec line(Series id, Band band, std::u16string_view title,
                          std::u16string_view legend, Rgb colour, PointShape shape, bool shown,
                          int size, Plotted plotted)
{
    return series(id, SeriesKind::Line, band, title, legend, colour, shape, shown, size, plotted);
}

// A point row always sits in the level band with its points shown.
constexpr SeriesSpec point(Series id, std::u16string_view title, std::u16string_view legend,
                           Rgb colour, PointShape shape, int size, Plotted plotted)
{
    return series(id, SeriesKind::Point, Band::Levels, title, legend, colour, shape, true, size,
                  plotted);
}

// These helpers take the spec by value and return the changed copy, so they nest inside the
// table's initialiser and still work in constant evaluation.
constexpr SeriesSpec withLineWidth(SeriesSpec spec, int width)
{
    spec.lineWidth = width;
    return spec;
}

constexpr SeriesSpec withSymbolFill(SeriesSpec spec, Rgb fill)
{
    spec.symbolFill = fill;
    return spec;
}

constexpr SeriesSpec withSymbolOutline(SeriesSpec spec)
{
    spec.symbolOutline = true;
    return spec;
}

// The candle row plots no line value. Its source becomes Candle, so plottedInOrder skips it, and
// PlotLine feeds it through addCandle instead.
constexpr SeriesSpec candleSeries()
{
    SeriesSpec spec = series(Series::Series13, SeriesKind::Candle, Band::Price, u"Series13_현재가",
                             u"현재", Teal, PointShape::Rectangle, false, 0, {nullptr, -1, {}});
    spec.source = PlotSource::Candle;
    spec.xAscending = false; // every value list in insertion order; a candle's X is its count
    return spec;
}

// Marked Derived, so plottedInOrder leaves it out and a plotted line adds no point to Series16.
constexpr SeriesSpec curveSeries()
{
    SeriesSpec spec = line(Series::Series16, Band::Price, u"Series16_곡선추세", u"추세", Green,
                           PointShape::Rectangle, false, 0, {nullptr, -1, {}});
    spec.source = PlotSource::Derived;
    return spec;
}

// The only row with a top axis and shown labels; the labels are the symbol labels PlotLine passes
// with each ja1 point.
constexpr SeriesSpec checkLineSeries()
{
    SeriesSpec spec =
        line(Series::Series14, Band::CheckLine, u"Series14_장타선", u"장선", Colour16744576,
             PointShape::Rectangle, false, 0, {&LineValues::ja1, 1, "ja1"sv});
    spec.topAxis = true;
    spec.lineWidth = 2;
    spec.labelsShown = true;
    spec.xAscending = false;
    return spec;
}

// The second check-line row, third in plot order. Like Series14 it keeps its values in insertion
// order.
constexpr SeriesSpec shortLineSeries()
{
    SeriesSpec spec = line(Series::Series20, Band::CheckLine, u"Series20_단타선", u"단선", Green,
                           PointShape::Rectangle, false, 0, {&LineValues::da1, 2, "da1"sv});
    spec.xAscending = false;
    return spec;
}

// Clears the lineHits flag that series() sets for every Line row; only Series24 uses this.
constexpr SeriesSpec pointsOnlyForHits(SeriesSpec spec)
{
    spec.lineHits = false;
    return spec;
}

// The only Bar row: series() gives it no hover highlight, and it is drawn 72 per cent transparent.
constexpr SeriesSpec barSeries()
{
    SeriesSpec spec = series(Series::Series10, SeriesKind::Bar, Band::Levels, u"Series10_호상비율",
                             u"호상비율", Colour12615808, PointShape::Rectangle, false, 0,
                             {&LineValues::tmpReal3, 10, "tmpReal3"sv});
    spec.transparencyPercent = 72;
    return spec;
}

// Rows in the chart's series order. Twenty-five rows have source Value, and their plot orders
// cover 0 to 24 exactly once. A repeated order would overwrite an earlier pointer and leave a slot
// of PlottedValueSeries null.
constexpr std::array<SeriesSpec, 27> table()
{
    using enum PointShape;
    using enum Band;
    using S = Series;
    return {{
        candleSeries(),
        curveSeries(),
        checkLineSeries(),
        shortLineSeries(),
        line(S::Series9, Price, u"Series9_중간저항", u"중간저항", Purple, Rectangle, false, 0,
             {&LineValues::middlevalue, 0, "resistance"sv}),
        line(S::Series1, Levels, u"Series1_배수", u"배수", Colour12615680, Circle, true, 1,
             {&LineValues::newBaesu, 3, "newBaesu"sv}),
        line(S::Series2, Levels, u"Series2_강도", u"강도", Red, Triangle, true, 1,
             {&LineValues::jnAng, 4, "jnAng"sv}),
        pointsOnlyForHits(line(S::Series24, Levels, u"Series24_당일프금", u"당일프금",
                               Colour8388672, Triangle, false, 1,
                               {&LineValues::Ang8, 18, "Ang8"sv})),
        line(S::Series3, Levels, u"Series3_실제비율", u"실비", Blue, Diamond, true, 2,
             {&LineValues::meRatio, 5, "meRatio"sv}),
        point(S::Series28, u"Series28_썅승등수", u"썅승등수", Olive, Hexagon, 2,
              {&LineValues::amtRatio, 7, "amtRatio"sv}),
        point(S::Series19, u"Series19_저항등수", u"저항등수", Green, Hexagon, 2,
              {&LineValues::Ang5, 16, "Ang5"sv}),
        point(S::Series11, u"Series11_배간등수", u"배간등수", Colour16744448, Circle, 1,
              {&LineValues::Ang1, 11, "Ang1"sv}),
        withSymbolFill(point(S::Series25, u"Series25_주상등수", u"주상등수", Colour14788439, Circle,
                             2, {&LineValues::Ang9, 19, "Ang9"sv}),
                       Colour8388863),
        point(S::Series21, u"Series21_거래등수", u"거래등수", Colour4227327, Circle, 1,
              {&LineValues::Ang6, 17, "Ang6"sv}),
        point(S::Series15, u"Series15_프금등수", u"프금등수", Colour12615680, RightTriangle, 2,
              {&LineValues::Ang3, 14, "Ang3"sv}),
        point(S::Series12, u"Series12_BGMs존재", u"실s존재", Lime, Diamond, 2,
              {&LineValues::Ang2, 12, "Ang2"sv}),
        point(S::Series23, u"Series23_썅존재", u"썅존재", Olive, Diamond, 2,
              {&LineValues::Ang7, 13, "Ang7"sv}),
        point(S::Series26, u"Series26_량존재", u"량존재", Colour16711808, Diamond, 2,
              {&LineValues::Ang10, 20, "Ang10"sv}),
        withSymbolOutline(point(S::Series27, u"Series27_썅3꼭존재", u"썅3꼭존재", Colour13421568,
                                DownTriangle, 2, {&LineValues::Ang11, 21, "Ang11"sv})),
        line(S::Series4, Levels, u"Series4_호갯율", u"호갯율", Maroon, Triangle, true, 2,
             {&LineValues::sunMedo, 6, "sunMedo"sv}),
        barSeries(),
        line(S::Series17, Levels, u"Series17_프증비율", u"프증비율", Colour16744703, Circle, true,
             1, {&LineValues::proRatio, 15, "proRatio"sv}),
        withSymbolFill(point(S::Series22, u"Series22_호상등수", u"호상등수", Gray, Diamond, 2,
                             {&LineValues::HoSRatio, 22, "HoSRatio"sv}),
                       Gray),
        withSymbolFill(point(S::Series29, u"Series29_호갯등수", u"호갯등수", Aqua, Circle, 2,
                             {&LineValues::HoGetRatio, 23, "HoGetRatio"sv}),
                       Colour16512),
        withLineWidth(line(S::Series30, Levels, u"Series30_실비1분", u"실비1분", Colour9908223,
                           Diamond, true, 2, {&LineValues::Silmin, 24, "Silmin"sv}),
                      2),
        point(S::Series31, u"Series31_배합등수", u"배합", Colour12615680, Hexagon, 2,
              {&LineValues::baehap, 8, "baehap"sv}),
        point(S::Series32, u"Series32_실합등수", u"실합", Navy, Hexagon, 2,
              {&LineValues::silhap, 9, "silhap"sv}),
    }};
}

} // namespace seriesrows

// Every series, in the chart's series order, which is also the drawing order (later
// ones over earlier ones).
inline constexpr std::array<SeriesSpec, 27> SeriesLayout = seriesrows::table();

namespace seriesrows {

// One past the greatest series number.
constexpr std::size_t numberLimit()
{
    // Series numbers have gaps, so the lookup array is sized by the greatest number plus one.
    // Series32 is the greatest, which makes the limit 33.
    std::size_t limit = 0;
    for (const SeriesSpec &spec : SeriesLayout)
        limit = std::max(limit, static_cast<std::size_t>(spec.series) + 1);
    return limit;
}

// Row by series number; -1 for the numbers that name no series.
constexpr std::array<std::int8_t, numberLimit()> rowByNumber()
{
    // Numbers with no row (0, 5 to 8 and 18) keep -1. An int8_t is enough because rows run from 0
    // to 26.
    std::array<std::int8_t, numberLimit()> rows{};
    rows.fill(-1);
    // A series number listed twice would map to its later row.
    for (std::size_t row = 0; row < SeriesLayout.size(); ++row)
        rows[static_cast<std::size_t>(SeriesLayout[row].series)] = static_cast<std::int8_t>(row);
    return rows;
}
// Computed once at compile time, so LayoutIndex needs only a range check and one array read.
inline constexpr std::array<std::int8_t, numberLimit()> RowByNumber = rowByNumber();

// Places each Value row at its plotOrder slot. Series9 has order 0 and Series14 order 1, so they
// lead the array, matching the order PlotLine adds points in. An order outside 0 to 24 makes .at()
// throw, which in constant evaluation stops compilation.
constexpr std::array<const SeriesSpec *, 25> plottedInOrder()
{
    std::array<const SeriesSpec *, 25> plotted{};
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.source == PlotSource::Value)
            plotted.at(static_cast<std::size_t>(spec.plotOrder)) = &spec;
    }
    return plotted;
}

} // namespace seriesrows

// The index of a series' row in SeriesLayout (0 to 26). Throws std::out_of_range for a
// number that names no series.
constexpr std::size_t LayoutIndex(Series series)
{
    const auto number = static_cast<std::size_t>(series);
    // Example: 40 fails the size test. Series5 is below the limit of 33 but its entry is -1, so it
    // throws too.
    if (number >= seriesrows::RowByNumber.size() || seriesrows::RowByNumber[number] < 0)
        throw std::out_of_range("no such series");
    return static_cast<std::size_t>(seriesrows::RowByNumber[number]);
}

// The row of a series in SeriesLayout.
constexpr const SeriesSpec &SpecOf(Series series)
{
    // Also usable in constant expressions, where a series with no row stops compilation instead of
    // throwing at run time.
    return SeriesLayout[LayoutIndex(series)];
}

// The Value series in the order a plotted line adds their points (after the candle):
// Series9, Series14, Series20, then the 22 series of the level band.
inline constexpr std::array<const SeriesSpec *, 25> PlottedValueSeries =
    seriesrows::plottedInOrder();

} // namespace velmorant
