// The trend curve of the candles: a least-squares polynomial of the close values.
#pragma once

#include <QtGlobal>
#include <array>
#include <span>
#include <utility>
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

// The same fit for points at X = 0, 1, 2, ... (a chart's candles), kept as the points are
// appended and taken back from the end: the sums the fit needs are kept with a copy of them
// every few hundred points, so neither costs time that grows with the number of points, and
// the curve is a few coefficients, evaluated where it is drawn. The sums for a number of points
// are the same however the points came to be there.
class RunningCurveFit
{
public:
    static constexpr int MaxTerms = 8;

    struct Curve
    {
        qsizetype count = 0; // the points fitted; 0: no curve
        double scale = 1;    // X = 0 ... scale spans the basis' [-1, 1]
        double origin = 0;   // the first point's Y, which the fit is relative to
        int terms = 0;
        std::array<double, MaxTerms> coefficients{};
        std::vector<double> turns; // the X where it turns from rising to falling or back

        // The curve at `x`.
        double at(double x) const;
        // The lowest and the highest value of the curve over X = first, first + 1, ... last - 1.
        std::pair<double, double> extremesOver(qsizetype first, qsizetype last) const;
    };

    explicit RunningCurveFit(int degree = CurveFitDegree);

    void append(double y);
    // Only the first `size` points remain.
    void truncate(qsizetype size);
    void clear() { truncate(0); }
    qsizetype size() const { return static_cast<qsizetype>(m_y.size()); }

    // The fit of the points as they are; no curve for fewer than degree + 1 points or for a
    // value that is not finite.
    Curve solve() const;

private:
    // Per pair of basis polynomials (lower triangle) and per polynomial against Y, and the
    // values that are not finite.
    struct Sums
    {
        std::array<double, MaxTerms *(MaxTerms + 1) / 2> gram{};
        std::array<double, MaxTerms> moments{};
        qsizetype notFinite = 0;
    };

    static double scaleFor(qsizetype count);
    void add(qsizetype index);
    // The sums from the copy `saved` on.
    void restartAt(std::size_t saved);

    int m_terms;
    std::vector<double> m_y;
    double m_scale = 1;
    Sums m_sums;
    std::vector<Sums> m_saved; // the sums of the first k * SavedEvery points, k = 0, 1, ...
};

} // namespace velmorant
