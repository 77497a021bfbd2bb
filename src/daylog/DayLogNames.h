// The day-log names of the log folder: what is shown for them, and the order in which they
// are shown, by the viewer's file list and by the export tool's listing alike.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmorant {

// A name as the server listed it: its bytes, which a fetch asks for again, and its text.
struct DayLogName
{
    QString shown;  // the bytes decoded as a day log is: valid UTF-8, else CP949
    QByteArray raw; // exactly as listed

    friend bool operator==(const DayLogName &, const DayLogName &) = default;
};

// The name listed as these bytes.
DayLogName DayLogNameFromBytes(QByteArray raw);
// A name given as text (typed, say): its bytes are its UTF-8.
DayLogName DayLogNameFromText(const QString &text);

// Ascending, ignoring letter case.
bool DayLogNameLess(QStringView a, QStringView b);

// The names in that order; equal names keep the order given, as the file list places
// each name after its equals.
QStringList InDayLogNameOrder(QStringList names);
// The same by their shown text.
QList<DayLogName> InDayLogNameOrder(QList<DayLogName> names);

} // namespace velmorant
