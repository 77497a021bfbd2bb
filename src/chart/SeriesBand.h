// The shaded band between two lines, compared point index by point index.
#pragma once

#include <QtGlobal>
#include <span>
#include <vector>

namespace velmorant {

// One corner pair of the band: at point index `index` (fractional between two points,
// where the lines cross), the value of the first and of the second line.
struct BandStation
{
    double index;
    double first;
    double second;
    friend bool operator==(const BandStation &, const BandStation &) = default;
};

// The stretches where `first` lies below `second` at the same point index, over the
// indices from `fromIndex` to `toIndex` (both included, clipped to the shorter line).
// Each stretch starts and ends where the lines cross (or at the ends of the range), the
// crossing found by linear interpolation between the two points around it, so both
// lines carry the same value there. Where `first` is at or above `second`, nothing.
std::vector<std::vector<BandStation>> LowerBandStretches(std::span<const double> first,
                                                         std::span<const double> second,
                                                         qsizetype fromIndex, qsizetype toIndex);

} // namespace velmorant
