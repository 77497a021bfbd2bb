// The lowest and the highest value over any index range of a sequence that grows and shrinks
// at its end, in time that grows with the logarithm of the range, not with its length: what a
// chart needs to draw a long series one pixel column at a time.
#pragma once

#include <QtGlobal>
#include <array>
#include <limits>
#include <vector>

namespace velmorant {

// The values themselves stay where they are: every call that needs them reads them through
// `leaf(i)`, which gives the low and the high value of element i (the same value twice for a
// plain series, a candle's low and high, nothing for an element that counts for neither). Only
// whole blocks of elements are summarised, so growing costs a constant amortised time per
// element and shrinking only drops blocks.
class RangeExtremes
{
public:
    struct Leaf
    {
        double low;
        double high;
    };
    // An element that counts for neither end.
    static constexpr Leaf Nothing{std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};

    struct Span
    {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        qsizetype lowAt = -1; // the first element holding the lowest value
        qsizetype highAt = -1;
        bool hasLow() const { return lowAt >= 0; }
        bool hasHigh() const { return highAt >= 0; }
    };

    qsizetype size() const { return m_size; }

    // The elements from size() up to `size` were appended.
    template <class LeafOf> void grow(qsizetype size, LeafOf leaf)
    {
        while (m_size < size) {
            ++m_size;
            // Each block completed by this element, level after level.
            qsizetype span = Fanout;
            for (std::size_t level = 0; m_size % span == 0; ++level, span *= Fanout) {
                if (level == m_levels.size())
                    m_levels.emplace_back();
                const qsizetype block = m_size / span - 1;
                Span summary;
                if (level == 0) {
                    for (qsizetype i = block * Fanout; i < (block + 1) * Fanout; ++i)
                        take(summary, i, leaf(i));
                } else {
                    const std::vector<Span> &below = m_levels[level - 1];
                    for (qsizetype i = block * Fanout; i < (block + 1) * Fanout; ++i)
                        join(summary, below[static_cast<std::size_t>(i)]);
                }
                m_levels[level].push_back(summary);
            }
        }
    }

    // Only the first `size` elements remain (nothing changes for a larger size).
    void shrink(qsizetype size)
    {
        if (size >= m_size)
            return;
        m_size = qMax<qsizetype>(0, size);
        qsizetype span = Fanout;
        for (std::vector<Span> &level : m_levels) {
            level.resize(static_cast<std::size_t>(m_size / span));
            span *= Fanout;
        }
    }

    void clear() { shrink(0); }

    // Every element again, from the values as they are now.
    template <class LeafOf> void rebuild(qsizetype size, LeafOf leaf)
    {
        clear();
        grow(size, leaf);
    }

    // The extremes of the elements [first, last), which must lie within size().
    template <class LeafOf> Span over(qsizetype first, qsizetype last, LeafOf leaf) const
    {
        if (last - first <= DirectReach) {
            // A short range read straight through: neighbouring values come in whole cache
            // lines, where the blocks' summaries lie elsewhere in memory.
            Span span;
            for (qsizetype i = first; i < last; ++i)
                take(span, i, leaf(i));
            return span;
        }
        Span before; // what lies left of the part still open
        Span after;  // and right of it
        for (std::size_t level = 0; first < last; ++level) {
            // Single elements (or blocks of this level) until both ends meet a larger block.
            while (first < last && (first % Fanout != 0 || first + Fanout > last)) {
                takeAt(before, level, first, leaf, false);
                ++first;
            }
            while (first < last && last % Fanout != 0) {
                --last;
                takeAt(after, level, last, leaf, true);
            }
            first /= Fanout;
            last /= Fanout;
        }
        join(before, after);
        return before;
    }

private:
    static constexpr qsizetype Fanout = 16;
    static constexpr qsizetype DirectReach = 128;

    // Element (level 0) or block `index` of the level below `level` into `into`; `front`
    // when it lies before what `into` holds.
    template <class LeafOf>
    void takeAt(Span &into, std::size_t level, qsizetype index, LeafOf &leaf, bool front) const
    {
        Span part;
        if (level == 0)
            take(part, index, leaf(index));
        else
            part = m_levels[level - 1][static_cast<std::size_t>(index)];
        if (front) {
            join(part, into);
            into = part;
        } else {
            join(into, part);
        }
    }

    static void take(Span &into, qsizetype index, Leaf leaf)
    {
        // A value that is not a number compares false and counts for neither end.
        if (leaf.low < into.low) {
            into.low = leaf.low;
            into.lowAt = index;
        }
        if (leaf.high > into.high) {
            into.high = leaf.high;
            into.highAt = index;
        }
    }

    // `later` holds elements after those of `into`: on a tie the earlier one stays.
    static void join(Span &into, const Span &later)
    {
        if (later.hasLow() && (!into.hasLow() || later.low < into.low)) {
            into.low = later.low;
            into.lowAt = later.lowAt;
        }
        if (later.hasHigh() && (!into.hasHigh() || later.high > into.high)) {
            into.high = later.high;
            into.highAt = later.highAt;
        }
    }

    qsizetype m_size = 0;
    // Level k summarises the blocks of Fanout^(k + 1) elements, whole blocks only.
    std::vector<std::vector<Span>> m_levels;
};

} // namespace velmorant
