/*
 * Turns a listed name's bytes, or typed text, into a shown name paired with the bytes a fetch
 * sends. It also sorts names in ascending order, ignoring letter case. Sorting is stable, so names
 * that compare equal keep the order they were given in.
 */
#include "daylog/DayLogNames.h"

#include "daylog/DayLogText.h"

#include <QByteArrayView>
#include <algorithm>
#include <utility>

namespace velmorant {

DayLogName DayLogNameFromBytes(QByteArray raw)
{
    const QByteArrayView bytes(raw);
    // The rule a day log follows: bytes that are valid UTF-8 are read as UTF-8, and all others
    // through the CP949 table, while raw stays unchanged.
    QString shown = bytes.isValidUtf8() ? QString::fromUtf8(bytes) : decodeCp949(bytes);
    return DayLogName{std::move(shown), std::move(raw)};
}

DayLogName DayLogNameFromText(const QString &text)
{
    return DayLogName{text, text.toUtf8()};
}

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

QList<DayLogName> InDayLogNameOrder(QList<DayLogName> names)
{
    std::stable_sort(names.begin(), names.end(), [](const DayLogName &a, const DayLogName &b) {
        return DayLogNameLess(a.shown, b.shown);
    });
    return names;
}

} // namespace velmorant
