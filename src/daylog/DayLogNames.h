// The order in which the day-log names of the log folder are shown, by the viewer's file
// list and by the export tool's listing alike.
#pragma once

#include <QStringList>
#include <QStringView>

namespace velmorant {

// Ascending, ignoring letter case.
bool DayLogNameLess(QStringView a, QStringView b);

// The names in that order; equal names keep the order given, as the file list places
// each name after its equals.
QStringList InDayLogNameOrder(QStringList names);

} // namespace velmorant
