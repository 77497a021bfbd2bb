#include "chart/CurveFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace velmorant {

namespace {

constexpr int MaxTerms = 8;

// Legendre polynomials P0..P(terms - 1) at t: orthogonal on [-1, 1], so the normal
// equations of evenly spread points are close to diagonal.
void legendre(double t, int terms, std::array<double, MaxTerms> &p)
{
    p[0] = 1;
    if (terms > 1)
        p[1] = t;
    for (int k = 1; k + 1 < terms; ++k)
        p[k + 1] = ((2 * k + 1) * t * p[k] - k * p[k - 1]) / (k + 1);
}

// Solves the normal equations G c = b by Cholesky with diagonal pivoting. A pivot that
// has shrunk to rounding noise ends the factorisation: the remaining directions are not
// determined by the points and keep a coefficient of 0.
std::array<double, MaxTerms>
solveNormalEquations(std::array<std::array<double, MaxTerms>, MaxTerms> g,
                     std::array<double, MaxTerms> b, int terms)
{
    std::array<int, MaxTerms> order{};
    for (int i = 0; i < terms; ++i)
        order[i] = i;
    double largest = 0;
    for (int i = 0; i < terms; ++i)
        largest = std::max(largest, g[i][i]);
    const double tolerance = largest * 1e-10;

    int rank = 0;
    for (int k = 0; k < terms; ++k) {
        int pivot = k;
        for (int j = k + 1; j < terms; ++j) {
            if (g[j][j] > g[pivot][pivot])
                pivot = j;
        }
        if (!(g[pivot][pivot] > tolerance))
            break;
        if (pivot != k) {
            std::swap(g[k], g[pivot]);
            for (int i = 0; i < terms; ++i)
                std::swap(g[i][k], g[i][pivot]);
            std::swap(b[k], b[pivot]);
            std::swap(order[k], order[pivot]);
        }
        g[k][k] = std::sqrt(g[k][k]);
        for (int i = k + 1; i < terms; ++i)
            g[i][k] /= g[k][k];
        for (int i = k + 1; i < terms; ++i) {
            for (int j = k + 1; j <= i; ++j) {
                g[i][j] -= g[i][k] * g[j][k];
                g[j][i] = g[i][j];
            }
        }
        ++rank;
    }

    // L z = b, then L^T c = z, on the determined block.
    std::array<double, MaxTerms> z{};
    for (int i = 0; i < rank; ++i) {
        double sum = b[i];
        for (int j = 0; j < i; ++j)
            sum -= g[i][j] * z[j];
        z[i] = sum / g[i][i];
    }
    std::array<double, MaxTerms> pivoted{};
    for (int i = rank - 1; i >= 0; --i) {
        double sum = z[i];
        for (int j = i + 1; j < rank; ++j)
            sum -= g[j][i] * pivoted[j];
        pivoted[i] = sum / g[i][i];
    }
    std::array<double, MaxTerms> coefficients{};
    for (int i = 0; i < rank; ++i)
        coefficients[order[i]] = pivoted[i];
    return coefficients;
}

} // namespace

std::vector<double> FitPolynomialCurve(std::span<const double> x, std::span<const double> y,
                                       int degree)
{
    const std::size_t n = std::min(x.size(), y.size());
    const int terms = std::clamp(degree, 0, MaxTerms - 1) + 1;
    if (n < static_cast<std::size_t>(terms))
        return {};

    double minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return {};
        minX = std::min(minX, x[i]);
        maxX = std::max(maxX, x[i]);
        minY = std::min(minY, y[i]);
        maxY = std::max(maxY, y[i]);
    }
    // X - min X mapped onto [-1, 1]; Y - min Y onto [0, 1].
    const double halfX = (maxX - minX) / 2;
    const double ySpan = maxY - minY;
    if (!std::isfinite(halfX) || !std::isfinite(ySpan))
        return {};
    const auto unitX = [&](double value) {
        return halfX > 0 ? ((value - minX) - halfX) / halfX : 0.0;
    };
    const double yScale = ySpan > 0 ? ySpan : 1;

    std::array<std::array<double, MaxTerms>, MaxTerms> gram{};
    std::array<double, MaxTerms> moments{};
    std::array<double, MaxTerms> p{};
    for (std::size_t i = 0; i < n; ++i) {
        legendre(unitX(x[i]), terms, p);
        const double unitY = (y[i] - minY) / yScale;
        for (int r = 0; r < terms; ++r) {
            moments[r] += p[r] * unitY;
            for (int c = 0; c <= r; ++c)
                gram[r][c] += p[r] * p[c];
        }
    }
    for (int r = 0; r < terms; ++r) {
        for (int c = r + 1; c < terms; ++c)
            gram[r][c] = gram[c][r];
    }
    const std::array<double, MaxTerms> coefficients = solveNormalEquations(gram, moments, terms);

    std::vector<double> curve(n);
    for (std::size_t i = 0; i < n; ++i) {
        legendre(unitX(x[i]), terms, p);
        double unitY = 0;
        for (int k = 0; k < terms; ++k)
            unitY += coefficients[k] * p[k];
        curve[i] = minY + unitY * yScale;
        if (!std::isfinite(curve[i]))
            return {};
    }
    return curve;
}

} // namespace velmorant
