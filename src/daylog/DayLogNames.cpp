#include "daylog/DayLogNames.h"

#include <algorithm>

namespace velmorant {

bool DayLogNameLess(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

QStringList InDayLogNameOrder(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return DayLogNameLess(a, b); });
    return names;
}

} // namespace velmorant
