// What a series of the chart is: its number, kind, band and drawing, and what it plots.
// The table of every series is SeriesLayout.
#pragma once

#include "logrecords/LineValues.h"

#include <QString>
#include <QtGlobal>
#include <string_view>

namespace velmorant {

// The chart's series by their layout names; the number is the name's own number.
// Only these 27 exist (Series5 to Series8 and Series18 are not part of the chart).
enum class Series : int {
    Series1 = 1,
    Series2 = 2,
    Series3 = 3,
    Series4 = 4,
    Series9 = 9,
    Series10 = 10,
    Series11 = 11,
    Series12 = 12,
    Series13 = 13,
    Series14 = 14,
    Series15 = 15,
    Series16 = 16,
    Series17 = 17,
    Series19 = 19,
    Series20 = 20,
    Series21 = 21,
    Series22 = 22,
    Series23 = 23,
    Series24 = 24,
    Series25 = 25,
    Series26 = 26,
    Series27 = 27,
    Series28 = 28,
    Series29 = 29,
    Series30 = 30,
    Series31 = 31,
    Series32 = 32,
};

// The three stacked value bands, each with its own value axis on the right.
enum class Band { Price, CheckLine, Levels };

enum class SeriesKind { Candle, Line, Point, Bar };

enum class PointShape {
    Rectangle,
    Circle,
    Triangle,
    DownTriangle,
    RightTriangle,
    Diamond,
    Hexagon
};

struct Rgb
{
    quint8 red;
    quint8 green;
    quint8 blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// How one step of a replayed line reaches a series.
enum class PlotSource {
    Candle,  // Series13: the line's candle
    Derived, // Series16: computed by the chart from the candles, never plotted
    Value,   // one point from `value`
};

struct SeriesSpec
{
    Series series;
    SeriesKind kind;
    Band band;
    bool topAxis; // X on the top axis (Series14) instead of the bottom one
    std::u16string_view title;
    std::u16string_view legend;
    Rgb colour;
    Rgb symbolFill; // the point symbol's fill; the series colour unless it differs
    PointShape shape;
    bool pointsShown; // point symbols drawn (always for point series)
    // The symbol's half width and half height in pixels, as the layout stores them: a
    // symbol of size s spans 2s + 1 pixels around its point.
    int pointSize;
    bool symbolOutline; // the symbol has an outline pen
    int lineWidth;      // 1 unless the layout says otherwise
    int transparencyPercent;
    bool hoverHighlight; // the element under the mouse is highlighted
    bool labelsShown;    // every point's label drawn at the point (the symbol marks)
    // X values kept ascending, so a point added left of the last one is drawn in X order;
    // false keeps the points in the order they were added (the line then runs back).
    bool xAscending;
    // The line between the points counts for the mouse (hover, tips); otherwise only
    // the point symbols do.
    bool lineHits;

    PlotSource source;
    // The LineValues field a Value series plots.
    float LineValues::*value;
    // The position among the points that one plotted line adds after its candle
    // (0 first), or -1 for the candle and the derived curve.
    int plotOrder;
    // The column of the plotted-step CSV; empty for the candle and the curve.
    std::string_view csvColumn;
};

// The series' legend text, as the legend, the marks tip and the data box show it.
inline QString LegendText(const SeriesSpec &spec)
{
    return QString::fromUtf16(spec.legend.data(), static_cast<qsizetype>(spec.legend.size()));
}

} // namespace velmorant
