// The trend curve: a least-squares quartic of the close values, at every candle.
#include "chart/CurveFit.h"

#include "ChartTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace velmorant;
using namespace velmorant::testing;

namespace {

double quartic(double x)
{
    return 5000 + 12 * x - 0.8 * x * x + 0.01 * x * x * x - 4e-5 * x * x * x * x;
}

bool allFinite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

TEST(CurveFit, FewerThanFivePointsGiveNoCurve)
{
    for (std::size_t n = 0; n < 5; ++n) {
        std::vector<double> x(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = static_cast<double>(i);
            y[i] = 100.0 + static_cast<double>(i * i);
        }
        EXPECT_TRUE(FitPolynomialCurve(x, y).empty()) << n;
    }
}

TEST(CurveFit, ReproducesAQuarticExactly)
{
    for (std::size_t n : {5u, 6u, 50u, 2000u, 100000u}) {
        std::vector<double> x(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = static_cast<double>(i) * (100.0 / static_cast<double>(n));
            y[i] = quartic(x[i]);
        }
        const std::vector<double> curve = FitPolynomialCurve(x, y);
        ASSERT_EQ(curve.size(), n);
        for (std::size_t i = 0; i < n; i += std::max<std::size_t>(1, n / 97))
            EXPECT_NEAR(curve[i], y[i], 1e-6 * std::abs(y[i])) << n << " at " << i;
    }
}

TEST(CurveFit, IsTheLeastSquaresFitOfNoisyCloses)
{
    // The residuals of a least-squares fit are orthogonal to every polynomial up to the
    // degree, here checked against 1, x and x^4.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 25);
    const std::size_t n = 3000;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i);
        y[i] = 40000 + 3 * std::sin(i / 300.0) * 500 + noise(random);
    }
    const std::vector<double> curve = FitPolynomialCurve(x, y);
    ASSERT_EQ(curve.size(), n);
    for (int power : {0, 1, 4}) {
        double dot = 0, scale = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double basis = std::pow(x[i] / n, power);
            dot += (y[i] - curve[i]) * basis;
            scale += std::abs(y[i] - curve[i]) * basis;
        }
        EXPECT_LT(std::abs(dot), 1e-9 * scale) << power;
    }
}

TEST(CurveFit, NearlySingularPointsStayFinite)
{
    struct Case
    {
        const char *name;
        std::vector<double> x;
        std::vector<double> y;
    };
    const std::vector<Case> cases = {
        {"same X everywhere", {3, 3, 3, 3, 3, 3}, {1, 2, 3, 4, 5, 6}},
        {"X apart by rounding noise",
         {1e9, 1e9 + 1e-6, 1e9 + 2e-6, 1e9 + 3e-6, 1e9 + 4e-6},
         {10, 11, 10, 11, 10}},
        {"two X values only", {0, 0, 0, 1, 1, 1}, {5, 6, 7, 8, 9, 10}},
        {"prices near the top of 64 bits",
         {0, 1, 2, 3, 4, 5},
         {9.2e18, 9.2e18 + 2048, 9.2e18 - 4096, 9.2e18, 9.2e18 + 8192, 9.2e18}},
        {"flat closes", {0, 1, 2, 3, 4, 5, 6}, {777, 777, 777, 777, 777, 777, 777}},
    };
    for (const Case &c : cases) {
        const std::vector<double> curve = FitPolynomialCurve(c.x, c.y);
        ASSERT_EQ(curve.size(), c.x.size()) << c.name;
        EXPECT_TRUE(allFinite(curve)) << c.name;
        const auto [low, high] = std::minmax_element(c.y.begin(), c.y.end());
        for (double value : curve) {
            // A fit never strays far outside the values it was fitted to.
            EXPECT_GE(value, *low - (*high - *low) - 1) << c.name;
            EXPECT_LE(value, *high + (*high - *low) + 1) << c.name;
        }
    }
    // Same X: the best any curve can do is the mean.
    const std::vector<double> same = FitPolynomialCurve(cases[0].x, cases[0].y);
    EXPECT_NEAR(same.front(), 3.5, 1e-9);
}

TEST(CurveFit, ValuesThatAreNotNumbersGiveNoCurve)
{
    const std::vector<double> x = {0, 1, 2, 3, 4, 5};
    std::vector<double> y = {1, 2, 3, 4, 5, 6};
    y[2] = std::nan("");
    EXPECT_TRUE(FitPolynomialCurve(x, y).empty());
    y[2] = INFINITY;
    EXPECT_TRUE(FitPolynomialCurve(x, y).empty());
}

TEST(ChartCurve, FollowsTheCandlesOnlyWhenTheChartIsDrawn)
{
    auto chart = shownChart();
    auto *curve = qobject_cast<QCPGraph *>(chart->plottable(Series::Series16));
    ASSERT_NE(curve, nullptr);
    for (int i = 0; i < 4; ++i)
        chart->addCandle(0, 0, 0, quartic(i), QString());
    chart->replotNow();
    EXPECT_EQ(curve->dataCount(), 0); // fewer than five candles: no curve

    for (int i = 4; i < 60; ++i)
        chart->addCandle(0, 0, 0, quartic(i), QString());
    EXPECT_EQ(curve->dataCount(), 0) << "not recomputed per candle";
    chart->replotNow();
    ASSERT_EQ(curve->dataCount(), 60);
    // The curve's points are computed from the fit where asked for.
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(curve->dataMainKey(i), i); // one curve point per candle, at its X
        EXPECT_NEAR(curve->dataMainValue(i), quartic(i), 1e-6 * quartic(i));
    }
    chart->clearSeries(Series::Series13);
    chart->replotNow();
    EXPECT_EQ(curve->dataCount(), 0);
}

// A curve that overshoots the candles (a step from 0 to 100, which no quartic follows) still
// lies inside the price band: the band scales to it as to its other series.
TEST(ChartCurve, ThePriceBandTakesItIn)
{
    auto chart = shownChart();
    for (int i = 0; i < 400; ++i) {
        const double close = i < 200 ? 0 : 100;
        chart->addCandle(close, close, close, close, QString());
    }
    chart->replotNow();
    QCPAbstractPlottable *curve = chart->plottable(Series::Series16);
    ASSERT_EQ(curve->interface1D()->dataCount(), 400);
    double low = INFINITY, high = -INFINITY;
    for (int i = 0; i < 400; ++i) {
        low = std::min(low, curve->interface1D()->dataMainValue(i));
        high = std::max(high, curve->interface1D()->dataMainValue(i));
    }
    // Further than the room the band leaves around the candles (4 % of their span).
    ASSERT_LT(low, -5) << "the curve overshoots below the candles";
    ASSERT_GT(high, 105);
    const QCPRange price = curve->valueAxis()->range();
    EXPECT_LT(price.lower, low);
    EXPECT_GT(price.upper, high);
}

} // namespace
