// What a regular expression's every match holds, read from the pattern alone, so that a search
// can look for plain text first and try the expression only on the lines that hold it.
#pragma once

#include <QString>
#include <QStringView>

namespace velmorant {

struct RequiredText
{
    QString text;
    // Every match starts with `text` (it is the pattern's first item), and the pattern looks
    // nowhere before the start of a match: a line may be matched from the text's first place on.
    bool startsMatch = false;
};

// The longest run of plain characters that every match of the pattern (QRegularExpression
// syntax) holds, in that order, side by side; or the run a match starts with, when that is
// nearly as long. Empty when the pattern promises none: when it has alternatives at its top, sets
// options inside itself, or uses syntax this reading does not follow. A character the pattern
// may leave out (a, b in «a?b*») is never part of it.
RequiredText RequiredLiteral(QStringView pattern);

} // namespace velmorant
