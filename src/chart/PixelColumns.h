// Points grouped by the pixel column they land in, found by bisection: as many groups as
// columns hold points, whatever the number of points.
#pragma once

#include <QtGlobal>
#include <vector>

namespace velmorant {

// The points [first, last) that land in pixel column `column`.
struct ColumnRun
{
    int column;
    qsizetype first;
    qsizetype last;
};

// The runs of the points [first, last), whose columns `columnOf(i)` never fall from one point
// to the next (keys that only grow, on an axis that is not reversed), in order.
template <class ColumnOf>
std::vector<ColumnRun> ColumnRuns(qsizetype first, qsizetype last, ColumnOf columnOf)
{
    std::vector<ColumnRun> runs;
    qsizetype at = first;
    while (at < last) {
        const int column = columnOf(at);
        // Gallop to a point past the column, then bisect: a column of k points costs about
        // 2 log k looks, and a point alone in its column one or two.
        qsizetype inside = at; // known to lie in the column
        qsizetype step = 1;
        qsizetype beyond = last; // known to lie past it (or the end)
        while (inside + step < last) {
            if (columnOf(inside + step) != column) {
                beyond = inside + step;
                break;
            }
            inside += step;
            step *= 2;
        }
        while (beyond - inside > 1) {
            const qsizetype middle = inside + (beyond - inside) / 2;
            if (columnOf(middle) == column)
                inside = middle;
            else
                beyond = middle;
        }
        runs.push_back({column, at, beyond});
        at = beyond;
    }
    return runs;
}

} // namespace velmorant
