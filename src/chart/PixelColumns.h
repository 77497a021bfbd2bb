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

// Where a run ends: the first index after `inside` (which lies in the run) for which `within`
// is false, or `last`; `within` holds up to some index and fails from there on. Searched
// outward from `guess`: a good guess costs a look or two, a poor one about 2 log k for k
// points of difference.
template <class Within>
qsizetype RunEnd(qsizetype inside, qsizetype last, qsizetype guess, Within within)
{
    guess = qBound(inside + 1, guess, last);
    qsizetype beyond = last; // known to lie past the run (or the end)
    if (guess == last || !within(guess)) {
        beyond = guess;
        for (qsizetype step = 1; beyond - step > inside; step *= 2) {
            if (within(beyond - step)) {
                inside = beyond - step;
                break;
            }
            beyond -= step;
        }
    } else {
        inside = guess;
        for (qsizetype step = 1; inside + step < last; step *= 2) {
            if (!within(inside + step)) {
                beyond = inside + step;
                break;
            }
            inside += step;
        }
    }
    while (beyond - inside > 1) {
        const qsizetype middle = inside + (beyond - inside) / 2;
        if (within(middle))
            inside = middle;
        else
            beyond = middle;
    }
    return beyond;
}

// The runs of the points [first, last), whose columns `columnOf(i)` never fall from one point
// to the next (keys that only grow, on an axis that is not reversed), in order. `endGuess(i,
// column)` guesses where the run from point i ends (the first point past its column).
template <class ColumnOf, class EndGuess>
std::vector<ColumnRun> ColumnRuns(qsizetype first, qsizetype last, ColumnOf columnOf,
                                  EndGuess endGuess)
{
    std::vector<ColumnRun> runs;
    qsizetype at = first;
    while (at < last) {
        const int column = columnOf(at);
        const qsizetype end = RunEnd(at, last, endGuess(at, column),
                                     [&](qsizetype i) { return columnOf(i) == column; });
        runs.push_back({column, at, end});
        at = end;
    }
    return runs;
}

// The same, with no guess: a run costs about 2 log k looks for k points.
template <class ColumnOf>
std::vector<ColumnRun> ColumnRuns(qsizetype first, qsizetype last, ColumnOf columnOf)
{
    return ColumnRuns(first, last, columnOf, [](qsizetype at, int) { return at + 1; });
}

} // namespace velmorant
