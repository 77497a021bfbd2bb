// The trend curve of the candles: a least-squares polynomial of the close values.
#pragma once

#include <span>
#include <vector>

namespace velmorant {

inline constexpr int CurveFitDegree = 4;

// Fits a polynomial of `degree` to the points (x[i], y[i]) by least squares and evaluates
// it at every x[i], in order. Empty when there are fewer than degree + 1 points, or
// when a value is not finite. The fit runs on x - min x and y - min y, scaled to unit
// range and in an orthogonal basis, so long runs and large prices stay exact; a
// direction the points do not determine is left out rather than blown up.
std::vector<double> FitPolynomialCurve(std::span<const double> x, std::span<const double> y,
                                       int degree = CurveFitDegree);

} // namespace velmorant
