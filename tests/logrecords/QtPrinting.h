/*
 * Each overload puts the text in double quotes after turning it into a standard string; an empty
 * optional prints as (nothing), with no quotes.
 */
#pragma once

// Lets GoogleTest print Qt texts readably in failure messages.

#include <QString>
#include <QStringView>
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
