// Which stock each line of the day belongs to, for a view of the whole day that shows a line's
// stock and opens it: one entry a line, kept beside the grouping and grown with it.
#pragma once

#include "replay/StockGrouping.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace velmorant {

class DayLineOwners
{
public:
    // A line that no stock kept: fewer than two tokens, a time outside the window, a code that is
    // not a number or not among the codes asked for.
    static constexpr qsizetype NoStock = -1;

    DayLineOwners() = default;
    // The owners of a day of `lineCount` lines grouped into `grouping`.
    DayLineOwners(const StockGrouping &grouping, qsizetype lineCount);

    // The day grew: its lines [from, to) were grouped into `grouping` (GroupAddedLines, which may
    // also have given them new stocks), anew where they were grouped before. Lines the grouping
    // took before a line it could not read are taken too.
    void grow(const StockGrouping &grouping, qsizetype from, qsizetype to);

    qsizetype lineCount() const { return static_cast<qsizetype>(m_owners.size()); }
    // The index into the grouping's stocks of the stock whose kept lines hold the line, or
    // NoStock (also for a line past the day's end).
    qsizetype stockOf(qsizetype line) const
    {
        return line >= 0 && line < lineCount() ? m_owners[static_cast<std::size_t>(line)] : NoStock;
    }
    // The memory the owners take.
    std::size_t bytes() const { return m_owners.capacity() * sizeof(Owner); }

private:
    using Owner = qint32;

    // Sets the owner of every kept line from `from` on.
    void take(const StockGrouping &grouping, qsizetype from);

    std::vector<Owner> m_owners;
};

// Where the line stands among the stock's kept lines (0 for its first), or -1 when the stock did
// not keep it.
qsizetype KeptLinePosition(const StockLines &stock, qsizetype line);

} // namespace velmorant
