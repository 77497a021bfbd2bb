// What the column drawing stands on: extremes over index ranges of a sequence that grows and
// shrinks at its end, points grouped by pixel column, and the curve fit kept as candles come
// and go; each against the plain computation over every element.
#include "chart/RangeExtremes.h"

#include "chart/CurveFit.h"
#include "chart/PixelColumns.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace velmorant;

namespace {

// One entry of the sequence; its low and its high count separately.
struct Element
{
    double low;
    double high;
};

// The extremes by looking at every element; the first of equal values wins.
RangeExtremes::Span everyElement(const std::vector<Element> &elements, qsizetype first,
                                 qsizetype last)
{
    RangeExtremes::Span span;
    for (qsizetype i = first; i < last; ++i) {
        const Element &e = elements[static_cast<std::size_t>(i)];
        if (e.low < span.low) {
            span.low = e.low;
            span.lowAt = i;
        }
        if (e.high > span.high) {
            span.high = e.high;
            span.highAt = i;
        }
    }
    return span;
}

// Positions are always compared; a value only when the expected span reports having one. A failing
// ASSERT leaves only this helper, so the caller goes on.
void expectSameSpan(const RangeExtremes::Span &actual, const RangeExtremes::Span &expected,
                    qsizetype first, qsizetype last)
{
    SCOPED_TRACE(::testing::Message() << "[" << first << ", " << last << ")");
    ASSERT_EQ(actual.lowAt, expected.lowAt);
    ASSERT_EQ(actual.highAt, expected.highAt);
    if (expected.hasLow()) {
        ASSERT_EQ(actual.low, expected.low);
    }
    if (expected.hasHigh()) {
        ASSERT_EQ(actual.high, expected.high);
    }
}

TEST(RangeExtremes, EveryRangeAgreesWithLookingAtEveryElement)
{
    std::mt19937 random(5);
    // Few distinct values, so ties are common; some elements count for neither end, some for
    // one only (a value that is not a number).
    std::uniform_int_distribution<int> value(0, 9);
    std::uniform_int_distribution<int> kind(0, 19);
    std::vector<Element> elements;
    RangeExtremes extremes;
    // Over and grow read elements only through this callback, so the vector must already hold
    // every index they are asked for.
    const auto leaf = [&](qsizetype i) {
        const Element &e = elements[static_cast<std::size_t>(i)];
        return RangeExtremes::Leaf{e.low, e.high};
    };
    // Both ends are drawn from 0 to size inclusive, so empty ranges, ranges reaching the end and
    // whole-sequence ranges all come up.
    const auto check = [&] {
        const auto size = static_cast<qsizetype>(elements.size());
        ASSERT_EQ(extremes.size(), size);
        std::uniform_int_distribution<qsizetype> place(0, size);
        for (int round = 0; round < 300; ++round) {
            qsizetype first = place(random), last = place(random);
            if (first > last)
                std::swap(first, last);
            expectSameSpan(extremes.over(first, last, leaf), everyElement(elements, first, last),
                           first, last);
            // Short ranges too, as a pixel column of a long series holds, read either way.
            const qsizetype shortLast = qMin(size, first + round % 300);
            expectSameSpan(extremes.over(first, shortLast, leaf),
                           everyElement(elements, first, shortLast), first, shortLast);
        }
        expectSameSpan(extremes.over(0, size, leaf), everyElement(elements, 0, size), 0, size);
    };
    // Grows past several levels of blocks, shrinks, grows again with other values.
    for (const qsizetype target : {5000, 4097, 4096, 17, 0, 70000, 65536, 65535, 3000}) {
        const auto size = static_cast<qsizetype>(elements.size());
        if (target < size) {
            elements.resize(static_cast<std::size_t>(target));
            extremes.shrink(target);
        } else {
            while (static_cast<qsizetype>(elements.size()) < target) {
                const double v = value(random);
                const int k = kind(random);
                if (k == 0)
                    elements.push_back({RangeExtremes::Nothing.low, RangeExtremes::Nothing.high});
                else if (k == 1)
                    elements.push_back({std::nan(""), v});
                else if (k == 2)
                    elements.push_back({v - 1, v + 1});
                else
                    elements.push_back({v, v});
            }
            // The elements are pushed first, since grow reads the new indices through leaf.
            extremes.grow(target, leaf);
        }
        check();
    }
}

// Values change in place after grow; rebuild is what makes over see them: low -1 at 500, high 5000
// at 20.
TEST(RangeExtremes, RebuildFollowsValuesChangedAnywhere)
{
    std::vector<double> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i);
    const auto leaf = [&](qsizetype i) {
        const double v = values[static_cast<std::size_t>(i)];
        return RangeExtremes::Leaf{v, v};
    };
    RangeExtremes extremes;
    extremes.grow(1000, leaf);
    values[500] = -1;
    values[20] = 5000;
    extremes.rebuild(1000, leaf);
    const RangeExtremes::Span span = extremes.over(0, 1000, leaf);
    EXPECT_EQ(span.lowAt, 500);
    EXPECT_EQ(span.highAt, 20);
}

TEST(PixelColumns, RunsGroupThePointsOfEachColumnInOrder)
{
    struct Case
    {
        const char *name;
        std::vector<int> columns; // of each point
    };
    const std::vector<Case> cases = {
        {"Empty", {}},
        {"OnePoint", {3}},
        {"EachItsOwn", {0, 1, 2, 5, 9}},
        {"AllInOne", std::vector<int>(1000, 7)},
        {"Uneven", {0, 0, 0, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = static_cast<qsizetype>(c.columns.size());
        qsizetype looks = 0;
        const std::vector<ColumnRun> runs = ColumnRuns(0, size, [&](qsizetype i) {
            ++looks;
            return c.columns[static_cast<std::size_t>(i)];
        });
        std::vector<ColumnRun> expected;
        // A new run starts whenever the column changes, and last is exclusive. "Uneven" gives
        // {0,0,3}, {1,3,4}, {4,4,14}, {5,14,15}, {6,15,17}.
        for (qsizetype i = 0; i < size; ++i) {
            const int column = c.columns[static_cast<std::size_t>(i)];
            if (expected.empty() || expected.back().column != column)
                expected.push_back({column, i, i + 1});
            else
                expected.back().last = i + 1;
        }
        ASSERT_EQ(runs.size(), expected.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r].column, expected[r].column);
            EXPECT_EQ(runs[r].first, expected[r].first);
            EXPECT_EQ(runs[r].last, expected[r].last);
        }
        if (c.columns.size() == 1000) {
            // Here looks counts the calls to the callback; 1000 points of one column must take
            // fewer than 50.
            EXPECT_LT(looks, 50) << "a long run is found by bisection";
        }
    }
}

// A seeded random walk from 50000 in whole steps of at most 30.
std::vector<double> closes(qsizetype count, quint32 seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> move(-30, 30);
    std::vector<double> values;
    double price = 50000;
    for (qsizetype i = 0; i < count; ++i) {
        price += move(random);
        values.push_back(price);
    }
    return values;
}

std::vector<double> indices(qsizetype count)
{
    std::vector<double> x;
    for (qsizetype i = 0; i < count; ++i)
        x.push_back(static_cast<double>(i));
    return x;
}

// The running fit is compared at each index with FitPolynomialCurve over x = 0, 1, 2, ..., within
// 1e-6.
TEST(RunningCurveFit, FitsAsTheFitOfAllPointsDoes)
{
    for (const qsizetype count : {4, 5, 6, 100, 257, 1000, 5000}) {
        SCOPED_TRACE(count);
        const std::vector<double> y = closes(count, 3);
        RunningCurveFit running;
        for (const double value : y)
            running.append(value);
        const RunningCurveFit::Curve curve = running.solve();
        const std::vector<double> whole = FitPolynomialCurve(indices(count), y);
        ASSERT_EQ(curve.count, static_cast<qsizetype>(whole.size()));
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_NEAR(curve.at(static_cast<double>(i)), whole[i], 1e-6) << i;
    }
}

TEST(RunningCurveFit, TakingPointsBackGivesTheVerySameCurve)
{
    const std::vector<double> y = closes(3000, 8);
    RunningCurveFit running;
    for (const double value : y)
        running.append(value);
    // Back and forth across copies of the sums and across a change of scale (2048).
    for (const qsizetype back : {2999, 2900, 2048, 2049, 2047, 1500, 1, 0, 2500}) {
        SCOPED_TRACE(back);
        // Each round first refills to all 3000 values, truncates, and compares exactly, at every
        // seventh index, with a fit built from the first `back` values alone. It then appends up
        // to 100 more and truncates again.
        for (qsizetype i = running.size(); i < 3000; ++i)
            running.append(y[static_cast<std::size_t>(i)]);
        running.truncate(back);
        RunningCurveFit fresh;
        for (qsizetype i = 0; i < back; ++i)
            fresh.append(y[static_cast<std::size_t>(i)]);
        const RunningCurveFit::Curve a = running.solve();
        const RunningCurveFit::Curve b = fresh.solve();
        ASSERT_EQ(a.count, b.count);
        for (qsizetype i = 0; i < a.count; i += 7)
            ASSERT_EQ(a.at(static_cast<double>(i)), b.at(static_cast<double>(i)));
        for (qsizetype i = back; i < back + 100 && i < 3000; ++i)
            running.append(y[static_cast<std::size_t>(i)]);
        running.truncate(back);
    }
}

TEST(RunningCurveFit, AValueThatIsNotANumberGivesNoCurveUntilTakenBack)
{
    RunningCurveFit running;
    for (const double value : closes(20, 1))
        running.append(value);
    // A 21st value that is not a number leaves solve with count 0; truncate(20) takes it off and
    // the count returns to 20.
    running.append(std::nan(""));
    EXPECT_EQ(running.solve().count, 0);
    running.truncate(20);
    EXPECT_EQ(running.solve().count, 20);
}

TEST(RunningCurveFit, ExtremesOverWholeXAreThoseOfEveryPoint)
{
    // A day that rises, falls and rises again: turns inside the range.
    std::vector<double> y;
    // A sine with a period of about 4398 points over 4000, plus a sawtooth of i % 13, so the curve
    // turns inside the range.
    for (int i = 0; i < 4000; ++i)
        y.push_back(1000 + 200 * std::sin(i / 700.0) + (i % 13));
    RunningCurveFit running;
    for (const double value : y)
        running.append(value);
    const RunningCurveFit::Curve curve = running.solve();
    for (const auto &[first, last] : std::vector<std::pair<qsizetype, qsizetype>>{
             {0, 4000}, {0, 1}, {1000, 1001}, {300, 2500}, {2100, 3999}, {5, 6}}) {
        SCOPED_TRACE(::testing::Message() << first << " " << last);
        // The extremes are compared exactly with the minimum and maximum of curve.at over each
        // whole x in [first, last), including the one-point ranges.
        double low = INFINITY, high = -INFINITY;
        for (qsizetype x = first; x < last; ++x) {
            low = std::min(low, curve.at(static_cast<double>(x)));
            high = std::max(high, curve.at(static_cast<double>(x)));
        }
        const auto [foundLow, foundHigh] = curve.extremesOver(first, last);
        EXPECT_EQ(foundLow, low);
        EXPECT_EQ(foundHigh, high);
    }
}

} // namespace
