// A small seeded random source that gives the same numbers on every platform: splitmix64,
// and only exact arithmetic on top of it (no library functions whose last bit may differ).
#pragma once

#include <QtGlobal>
#include <cmath>

namespace velmorant {

class SeededRandom
{
public:
    explicit SeededRandom(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Both ends included.
    int uniform(int low, int high)
    {
        const auto span = static_cast<quint64>(high - low + 1);
        return low + static_cast<int>(next() % span);
    }

    // In [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    bool chance(double probability) { return unit() < probability; }

    // About normal, mean 0 and spread 1 (the sum of four uniform numbers, so never beyond
    // 3.5): good enough for prices and ratios, and exact everywhere.
    double normal()
    {
        const double sum = unit() + unit() + unit() + unit();
        return (sum - 2) * std::sqrt(3.0);
    }

private:
    quint64 m_state;
};

} // namespace velmorant
