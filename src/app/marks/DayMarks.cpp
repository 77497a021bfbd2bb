/*
 * Keeps marks in a vector sorted by line, with at most one mark per line. `put`, `remove` and
 * `find` each locate their place by binary search.
 */
#include "app/marks/DayMarks.h"

#include <algorithm>

namespace velmorant {

namespace {

// Where the mark of the line is, or would go.
template <typename Marks> auto at(Marks &marks, qsizetype line)
{
    return std::lower_bound(marks.begin(), marks.end(), line,
                            [](const DayMark &mark, qsizetype l) { return mark.line < l; });
}

} // namespace

void DayMarks::put(DayMark mark)
{
    const auto place = at(m_marks, mark.line);
    if (place != m_marks.end() && place->line == mark.line)
        *place = std::move(mark);
    else
        m_marks.insert(place, std::move(mark));
}

bool DayMarks::remove(qsizetype line)
{
    const auto place = at(m_marks, line);
    if (place == m_marks.end() || place->line != line)
        return false;
    m_marks.erase(place);
    return true;
}

const DayMark *DayMarks::find(qsizetype line) const
{
    const auto place = at(m_marks, line);
    return place != m_marks.end() && place->line == line ? &*place : nullptr;
}

} // namespace velmorant
