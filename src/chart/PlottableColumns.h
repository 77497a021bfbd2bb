// What the chart's plottables share about pixel columns: which column a key lands in, and
// where a run of points in one column ends, guessed from evenly spaced keys. Templates on
// the axis, so that QCustomPlot's header stays with the chart's sources.
#pragma once

#include "chart/PixelColumns.h"

#include <QtGlobal>
#include <cmath>
#include <vector>

namespace velmorant {

// The pixel column a key lands in, for lines, candles and bars.
template <class Axis> int floorColumn(const Axis &keyAxis, double key)
{
    return static_cast<int>(std::floor(keyAxis.coordToPixel(key)));
}

// The index of the first point at or past `limit` among [first, last), guessed as if their keys
// were evenly spaced (as a chart's steps are): reading only the two ends, where a search would
// touch memory all along the points.
template <class KeyOf> auto evenKeyGuess(qsizetype first, qsizetype last, KeyOf key)
{
    const double from = first < last ? key(first) : 0;
    const double spacing =
        last - first > 1 ? (key(last - 1) - from) / static_cast<double>(last - 1 - first) : 0;
    return [first, from, spacing](double limit) -> qsizetype {
        const double steps = std::ceil((limit - from) / spacing);
        if (!(spacing > 0) || !(steps < 1e15))
            return first;
        return first + static_cast<qsizetype>(qMax(0.0, steps));
    };
}

// Where the run of points from `at` in pixel column `column` ends, guessed from the keys:
// the first point past the column's right edge (`edge` 1 for columns that floor the pixel,
// 0.5 for those that round it).
template <class Data, class Axis>
auto keyEndGuess(const Data &data, const Axis &axis, double edge, qsizetype first, qsizetype last)
{
    const auto begin = data.constBegin();
    const auto guess = evenKeyGuess(first, last, [begin](qsizetype i) { return (begin + i)->key; });
    return [guess, &axis, edge](qsizetype, int column) {
        return guess(axis.pixelToCoord(column + edge));
    };
}

// The runs of the points [first, last) of `data` (keys that only grow, on an axis that is not
// reversed) by the pixel column their keys floor to.
template <class Data, class Axis>
std::vector<ColumnRun> FloorColumnRuns(const Data &data, const Axis &axis, qsizetype first,
                                       qsizetype last)
{
    const auto base = data.constBegin();
    return ColumnRuns(
        first, last, [&](qsizetype i) { return floorColumn(axis, (base + i)->key); },
        keyEndGuess(data, axis, 1, first, last));
}

} // namespace velmorant
