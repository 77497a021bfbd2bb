#include "chart/SeriesBand.h"

#include <algorithm>

namespace velmorant {

std::vector<std::vector<BandStation>> LowerBandStretches(std::span<const double> first,
                                                         std::span<const double> second,
                                                         qsizetype fromIndex, qsizetype toIndex)
{
    std::vector<std::vector<BandStation>> stretches;
    const qsizetype count = static_cast<qsizetype>(std::min(first.size(), second.size()));
    const qsizetype from = std::max<qsizetype>(fromIndex, 0);
    const qsizetype to = std::min(toIndex, count - 1);
    if (from > to)
        return stretches;

    const auto gap = [&](qsizetype i) {
        return second[static_cast<std::size_t>(i)] - first[static_cast<std::size_t>(i)];
    };
    const auto station = [&](qsizetype i) {
        return BandStation{static_cast<double>(i), first[static_cast<std::size_t>(i)],
                           second[static_cast<std::size_t>(i)]};
    };
    // Where the lines meet between points i and i + 1, whose gaps have opposite signs
    // (or the first is 0).
    const auto crossing = [&](qsizetype i) {
        const double a = gap(i);
        const double b = gap(i + 1);
        double t = a / (a - b);
        if (!(t >= 0)) // a value that is not a number: the stretch ends at the point
            t = 0;
        t = std::min(t, 1.0);
        const auto at = [t](double left, double right) { return left + t * (right - left); };
        const double value =
            at(first[static_cast<std::size_t>(i)], first[static_cast<std::size_t>(i + 1)]);
        // The two lines meet: one value for both, whatever the rounding of either side.
        return BandStation{static_cast<double>(i) + t, value, value};
    };

    std::vector<BandStation> current;
    if (gap(from) > 0)
        current.push_back(station(from));
    for (qsizetype i = from; i < to; ++i) {
        const bool inside = gap(i) > 0;
        const bool nextInside = gap(i + 1) > 0;
        if (inside && nextInside) {
            current.push_back(station(i + 1));
        } else if (inside) {
            current.push_back(crossing(i));
            stretches.push_back(std::move(current));
            current.clear();
        } else if (nextInside) {
            current.push_back(crossing(i));
            current.push_back(station(i + 1));
        }
    }
    if (!current.empty())
        stretches.push_back(std::move(current));
    return stretches;
}

} // namespace velmorant
