// What the user looks for in a day log: a text, or a regular expression.
#pragma once

#include <QString>
#include <Qt>

namespace velmorant {

struct DaySearchQuery
{
    QString text;
    // `text` is a regular expression (QRegularExpression syntax) rather than plain text.
    bool regularExpression = false;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
};

} // namespace velmorant
