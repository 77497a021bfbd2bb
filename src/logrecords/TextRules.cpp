/*
 * Finds labels in a log line, cuts the window that follows one, splits text into pieces and takes
 * separator characters out of number text. SplitPieces holds views into the caller's text, so that
 * text must outlive them, and piece() throws RangeError for an index outside the pieces.
 */
#include "logrecords/TextRules.h"

#include "logrecords/RecordErrors.h"

#include <algorithm>

namespace velmorant {

qsizetype FindLabel(QStringView text, QStringView label)
{
    // An empty label matches at the start.
    if (label.isEmpty())
        return 0;
    // Blanks are everywhere in a line; anchor on the label's first other character.
    qsizetype anchor = 0;
    // The anchor is the first non-blank character, or the last one for an all-blank label: for "
    // 현재가:" it is 현 at offset 1.
    while (anchor + 1 < label.size() && label[anchor] == u' ')
        ++anchor;
    const QChar anchorChar = label[anchor];
    // lastStart is the last position where the whole label fits; when the text is shorter than the
    // label it is negative and the loop never runs.
    const qsizetype lastStart = text.size() - label.size();
    for (qsizetype from = anchor; from - anchor <= lastStart;) {
        const qsizetype hit = text.indexOf(anchorChar, from);
        if (hit < 0 || hit - anchor > lastStart)
            return -1;
        const qsizetype start = hit - anchor;
        if (text.sliced(start, label.size()) == label)
            return start;
        // The search goes on just past the failed hit, so candidates that overlap it are still
        // tried.
        from = hit + 1;
    }
    return -1;
}

std::optional<QStringView> LabelWindow(QStringView line, QStringView label, qsizetype count)
{
    const qsizetype at = FindLabel(line, label);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + label.size();
    // The clamp keeps the slice valid for a count past the line's end or a negative count; a label
    // at the very end yields an empty view.
    const qsizetype length = std::clamp<qsizetype>(count, 0, line.size() - start);
    return line.sliced(start, length);
}

QStringView SplitPieces::piece(qsizetype index) const
{
    if (index < 0 || index >= m_pieces.size())
        throw RangeError(index, m_pieces.size());
    return m_pieces[index];
}

SplitPieces SplitText(QStringView text, QChar separator)
{
    SplitPieces pieces;
    // An empty text gives no pieces, so piece(0) throws; a non-empty text always gives at least
    // one.
    if (text.isEmpty())
        return pieces;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            // What follows the last separator is a piece even when empty: "a b " cuts into "a",
            // "b" and "".
            pieces.m_pieces.append(text.sliced(start));
            return pieces;
        }
        pieces.m_pieces.append(text.sliced(start, at - start));
        start = at + 1;
    }
}

namespace {

// Removing single characters cannot create new ones, so taking the nine out in one
// pass leaves the same text as removing them class by class.
bool isDelCommaCharacter(char16_t c)
{
    switch (c) {
    case u',':
    case u'+':
    case u'-':
    case u'%':
    case u':':
    case u';':
    case u'●':
    case u'◆':
    case u' ':
        return true;
    default:
        return false;
    }
}

} // namespace

// Cleared first so the same buffer serves line after line, holding only the characters kept.
void DelCommaInto(QStringView text, QVarLengthArray<char16_t, 32> &out)
{
    out.clear();
    for (const QChar c : text) {
        if (!isDelCommaCharacter(c.unicode()))
            out.append(c.unicode());
    }
}

QString DelComma(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isDelCommaCharacter(c.unicode()))
            result.append(c);
    }
    return result;
}

} // namespace velmorant
