#include "chart/CurveFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

namespace velmorant {

namespace {

constexpr qsizetype SavedEvery = 256;

int gramIndex(int row, int column)
{
    return row * (row + 1) / 2 + column;
}

// The polynomial sum c_k P_k(t) in powers of t, lowest first.
std::array<double, MaxTerms> powersOf(const std::array<double, MaxTerms> &legendreCoefficients,
                                      int terms)
{
    std::array<double, MaxTerms> result{};
    std::array<double, MaxTerms> before{};  // P(k - 1) in powers
    std::array<double, MaxTerms> current{}; // P(k)
    current[0] = 1;
    for (int k = 0; k < terms; ++k) {
        for (int i = 0; i < terms; ++i)
            result[i] += legendreCoefficients[k] * current[i];
        // (k + 1) P(k + 1) = (2k + 1) t P(k) - k P(k - 1)
        std::array<double, MaxTerms> next{};
        for (int i = 0; i + 1 < MaxTerms; ++i)
            next[i + 1] += (2 * k + 1) * current[i];
        for (int i = 0; i < MaxTerms; ++i)
            next[i] = (next[i] - k * before[i]) / (k + 1);
        before = current;
        current = next;
    }
    return result;
}

double valueOf(const std::vector<double> &powers, double t)
{
    double value = 0;
    for (auto it = powers.rbegin(); it != powers.rend(); ++it)
        value = value * t + *it;
    return value;
}

// The real roots of the polynomial in [lower, upper], in order: between the roots of its
// derivative it is monotone, so each stretch holds at most one, found by bisection.
std::vector<double> rootsIn(std::vector<double> powers, double lower, double upper)
{
    while (!powers.empty() && powers.back() == 0)
        powers.pop_back();
    if (powers.size() <= 1)
        return {};
    std::vector<double> derivative;
    for (std::size_t i = 1; i < powers.size(); ++i)
        derivative.push_back(powers[i] * static_cast<double>(i));
    std::vector<double> bounds{lower};
    for (const double turn : rootsIn(derivative, lower, upper))
        bounds.push_back(turn);
    bounds.push_back(upper);
    std::vector<double> roots;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        double a = bounds[i], b = bounds[i + 1];
        double valueA = valueOf(powers, a);
        const double valueB = valueOf(powers, b);
        if (valueA == 0) {
            roots.push_back(a);
            continue;
        }
        if ((valueA < 0) == (valueB < 0) || valueB == 0)
            continue;
        for (int step = 0; step < 80 && a < b; ++step) {
            const double middle = a + (b - a) / 2;
            if (middle <= a || middle >= b)
                break;
            const double valueMiddle = valueOf(powers, middle);
            if ((valueMiddle < 0) == (valueA < 0)) {
                a = middle;
                valueA = valueMiddle;
            } else {
                b = middle;
            }
        }
        roots.push_back(a);
    }
    return roots;
}

} // namespace

double RunningCurveFit::Curve::at(double x) const
{
    std::array<double, MaxTerms> p{};
    legendre(2 * x / scale - 1, terms, p);
    double value = 0;
    for (int k = 0; k < terms; ++k)
        value += coefficients[k] * p[k];
    return origin + value;
}

std::pair<double, double> RunningCurveFit::Curve::extremesOver(qsizetype first,
                                                               qsizetype last) const
{
    // Between the turns of the curve it only rises or falls: over whole X its extremes lie at
    // the ends or next to a turn.
    std::vector<qsizetype> candidates{first, last - 1};
    for (const double x : turns) {
        candidates.push_back(static_cast<qsizetype>(std::floor(x)));
        candidates.push_back(static_cast<qsizetype>(std::ceil(x)));
    }
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const qsizetype x : candidates) {
        if (x < first || x >= last)
            continue;
        const double value = at(static_cast<double>(x));
        low = std::min(low, value);
        high = std::max(high, value);
    }
    return {low, high};
}

RunningCurveFit::RunningCurveFit(int degree) : m_terms(std::clamp(degree, 0, MaxTerms - 1) + 1) {}

double RunningCurveFit::scaleFor(qsizetype count)
{
    // X runs from 0 to count - 1: the smallest power of two that holds it, so the scale, and
    // with it every sum, changes only when the count crosses a power of two.
    double scale = 1;
    while (scale < static_cast<double>(count - 1))
        scale *= 2;
    return scale;
}

void RunningCurveFit::add(qsizetype index)
{
    const auto at = static_cast<std::size_t>(index);
    if (index % SavedEvery == 0)
        m_saved.push_back(m_sums);
    const double y = m_y[at] - m_y[0];
    if (!std::isfinite(y)) {
        ++m_sums.notFinite;
        return;
    }
    std::array<double, MaxTerms> p{};
    legendre(2 * static_cast<double>(index) / m_scale - 1, m_terms, p);
    for (int r = 0; r < m_terms; ++r) {
        m_sums.moments[r] += p[r] * y;
        for (int c = 0; c <= r; ++c)
            m_sums.gram[gramIndex(r, c)] += p[r] * p[c];
    }
}

void RunningCurveFit::restartAt(std::size_t saved)
{
    // The copy holds the sums of the points before saved * SavedEvery; the rest are added again
    // in the same order, which gives the very same sums.
    m_sums = saved < m_saved.size() ? m_saved[saved] : Sums{};
    m_saved.resize(saved);
    for (qsizetype i = static_cast<qsizetype>(saved) * SavedEvery; i < size(); ++i)
        add(i);
}

void RunningCurveFit::append(double y)
{
    m_y.push_back(y);
    const double scale = scaleFor(size());
    if (scale != m_scale || size() == 1) {
        // A new scale (or a new first point, which the values are taken from) changes every term.
        m_scale = scale;
        restartAt(0);
        return;
    }
    add(size() - 1);
}

void RunningCurveFit::truncate(qsizetype size)
{
    if (size >= this->size())
        return;
    m_y.resize(static_cast<std::size_t>(qMax<qsizetype>(0, size)));
    const double scale = scaleFor(this->size());
    if (scale != m_scale) {
        m_scale = scale;
        restartAt(0);
        return;
    }
    restartAt(static_cast<std::size_t>(this->size() / SavedEvery));
}

RunningCurveFit::Curve RunningCurveFit::solve() const
{
    Curve curve;
    if (size() < m_terms || m_sums.notFinite > 0)
        return curve;
    std::array<std::array<double, MaxTerms>, MaxTerms> gram{};
    for (int r = 0; r < m_terms; ++r) {
        for (int c = 0; c <= r; ++c)
            gram[r][c] = gram[c][r] = m_sums.gram[gramIndex(r, c)];
    }
    curve.coefficients = solveNormalEquations(gram, m_sums.moments, m_terms);
    for (int k = 0; k < m_terms; ++k) {
        if (!std::isfinite(curve.coefficients[k]))
            return {};
    }
    curve.count = size();
    curve.scale = m_scale;
    curve.origin = m_y[0];
    curve.terms = m_terms;
    // Where the curve turns, over the X it spans.
    const std::array<double, MaxTerms> powers = powersOf(curve.coefficients, m_terms);
    std::vector<double> slope;
    for (int i = 1; i < m_terms; ++i)
        slope.push_back(powers[i] * i);
    const auto tOf = [&](double x) { return 2 * x / m_scale - 1; };
    for (const double turn : rootsIn(slope, tOf(0), tOf(static_cast<double>(size() - 1))))
        curve.turns.push_back((turn + 1) * m_scale / 2);
    return curve;
}

} // namespace velmorant
