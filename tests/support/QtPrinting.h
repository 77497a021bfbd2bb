/*
 * Each overload writes one Qt type to GoogleTest's stream: text quoted as UTF-8, an absent
 * optional view as (nothing), times to the millisecond.
 */
#pragma once

// Lets GoogleTest print Qt values readably in failure messages.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QStringView text, std::ostream *out)
{
    *out << '"' << text.toString().toStdString() << '"';
}

inline void PrintTo(const std::optional<QStringView> &text, std::ostream *out)
{
    if (text)
        PrintTo(*text, out);
    else
        *out << "(nothing)";
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    // No separator goes before the first item, so a list of a and b prints as {"a", "b"} and an
    // empty list prints as {}.
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *out << '}';
}

// Only the size is shown, so binary content stays out of the message: any 3 bytes print as "3
// bytes".
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.size() << " bytes";
}

inline void PrintTo(const QTime &time, std::ostream *out)
{
    *out << time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
}
