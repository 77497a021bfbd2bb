/*
 * Matches one day line against a query, either as plain text or as a regular expression. The
 * constructor compiles the pattern only for a regular-expression query, taking case insensitivity
 * from the query. If compiling fails, it stores a Korean error text, and isValid checks that text.
 * Both matches and spans give nothing for an empty query text or an invalid expression. Plain text
 * goes through QStringView's contains and indexOf; expressions go through match or globalMatch.
 */
#include "daylog/DayLineMatcher.h"

#include <QRegularExpressionMatchIterator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// True if the text holds a Hangul syllable (U+AC00–U+D7A3) or compatibility jamo (U+3131–U+318E),
// which shows that Qt's error text came out in Korean.
bool holdsHangul(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) ||
               (c.unicode() >= 0x3131 && c.unicode() <= 0x318E);
    });
}

} // namespace

QString RegularExpressionErrorText(const QRegularExpression &expression)
{
    // errorString() goes through Qt's translations: Korean where they are installed and know it.
    const QString reason = expression.errorString();
    const QString shown = holdsHangul(reason) ? reason : u"식을 읽을 수 없습니다"_s;
    const qsizetype offset = expression.patternErrorOffset();
    // The offset is shown counting from one, so offset 4 gives "5번째 글자"; a negative offset, or one
    // at or past the pattern's end, names the end of the expression instead.
    const QString place = offset >= 0 && offset < expression.pattern().size()
                              ? u"%1번째 글자"_s.arg(offset + 1)
                              : u"식의 끝"_s;
    return u"정규식 오류 (%1): %2"_s.arg(place, shown);
}

DayLineMatcher::DayLineMatcher(const DaySearchQuery &query) : m_query(query)
{
    if (!query.regularExpression)
        return;
    m_expression.setPattern(query.text);
    if (query.caseSensitivity == Qt::CaseInsensitive)
        m_expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    // Only this error text decides isValid, so a pattern that fails here makes every later call of
    // matches or spans return nothing.
    if (!m_expression.isValid())
        m_errorText = RegularExpressionErrorText(m_expression);
}

bool DayLineMatcher::matches(QStringView line, bool wellFormed) const
{
    if (m_query.text.isEmpty() || !isValid())
        return false;
    if (!m_query.regularExpression)
        return line.contains(m_query.text, m_query.caseSensitivity);
    // Skipping the subject check is allowed only when the caller vouches for well-formed UTF-16;
    // otherwise the full check runs.
    return m_expression
        .match(line, 0, QRegularExpression::NormalMatch,
               wellFormed ? QRegularExpression::DontCheckSubjectStringMatchOption
                          : QRegularExpression::NoMatchOption)
        .hasMatch();
}

QList<DayMatchSpan> DayLineMatcher::spans(QStringView line) const
{
    QList<DayMatchSpan> found;
    if (m_query.text.isEmpty() || !isValid())
        return found;
    if (!m_query.regularExpression) {
        const qsizetype length = m_query.text.size();
        // Each search resumes one whole match length after the last hit, so "aa" in "aaaa" gives
        // spans at 0 and 2 and none overlapping.
        for (qsizetype at = line.indexOf(m_query.text, 0, m_query.caseSensitivity); at >= 0;
             at = line.indexOf(m_query.text, at + length, m_query.caseSensitivity))
            found.append({at, length});
        return found;
    }
    QRegularExpressionMatchIterator matches = m_expression.globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Matches of zero length are dropped.
        if (match.capturedLength() > 0)
            found.append({match.capturedStart(), match.capturedLength()});
    }
    return found;
}

} // namespace velmorant
