// Whether one line of the day holds what the user looks for, and where: the meaning of a
// search, line by line. A search of the whole day finds exactly the lines this matcher takes.
#pragma once

#include "daylog/DaySearchQuery.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace velmorant {

// A match within a line, in UTF-16 units of the decoded line.
struct DayMatchSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const DayMatchSpan &, const DayMatchSpan &) = default;
};

// Not for two threads at once: each thread makes its own.
class DayLineMatcher
{
public:
    explicit DayLineMatcher(const DaySearchQuery &query);

    // False when the regular expression does not compile; then it matches no line.
    bool isValid() const { return m_errorText.isEmpty(); }
    // Why the regular expression does not compile, for the user (Korean); empty when it does.
    const QString &errorText() const { return m_errorText; }

    // An empty text matches no line.
    bool matches(QStringView line) const { return matches(line, false); }
    // The same for a line known to be well-formed UTF-16 (decoded from UTF-8 or CP949 bytes):
    // the regular expression then skips checking it, which costs more than the match.
    bool matchesWellFormed(QStringView line) const { return matches(line, true); }
    // The matches of the line from left to right, none overlapping another; matches of no
    // characters (a regular expression may make them) are left out.
    QList<DayMatchSpan> spans(QStringView line) const;

private:
    bool matches(QStringView line, bool wellFormed) const;

    DaySearchQuery m_query;
    QRegularExpression m_expression;
    QString m_errorText;
};

// Why the expression does not compile, in Korean with the place in the pattern: "정규식 오류
// (N번째 글자): ...". Qt's Korean translation gives the reason where the application installed
// it; a reason it does not translate becomes a sentence that says the pattern cannot be read.
QString RegularExpressionErrorText(const QRegularExpression &expression);

} // namespace velmorant
