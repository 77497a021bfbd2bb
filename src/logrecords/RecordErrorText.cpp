/*
 * Turns a RecordError into one Korean sentence for the window. KoreanReason first handles a label
 * that read nothing, then picks a sentence by the error's kind, starting it with the quoted text
 * and, when there is one, the trimmed label.
 */
#include "logrecords/RecordErrorText.h"

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QString quoted(const QString &text)
{
    return u"\""_s + text + u"\""_s;
}

// What the sentence is about: the text, and the label it followed when there is one.
QString subject(const RecordError &error)
{
    const QString label = error.label().trimmed();
    // The label is trimmed first, so a label of only blanks counts as none and the sentence names
    // the text alone.
    if (label.isEmpty())
        return quoted(error.text()) + u" 은(는)"_s;
    return quoted(label) + u" 뒤의 "_s + quoted(error.text()) + u" 은(는)"_s;
}

QString missingPiece(const RecordError &error)
{
    // piece() is 0-based and the sentence counts from one: piece 2 is told as «3번째».
    const qsizetype ordinal = error.piece() + 1;
    // A non-negative count marks a cut text kept without its text, so only the count and the
    // ordinal can be told.
    if (error.pieceCount() >= 0)
        return u"%1개로 나뉜 값에 %2번째 조각이 없습니다."_s.arg(error.pieceCount()).arg(ordinal);
    const QString label = error.label().trimmed();
    const QString where =
        label.isEmpty() ? quoted(error.text()) : quoted(label) + u" 뒤의 "_s + quoted(error.text());
    return where + u" 에 %1번째 조각이 없습니다."_s.arg(ordinal);
}

} // namespace

QString KoreanReason(const RecordError &error)
{
    // A label followed at once by a blank or the line's end has read nothing.
    if (error.text().isEmpty() && !error.label().trimmed().isEmpty() &&
        (error.kind() != RecordError::Kind::MissingPiece || error.pieceCount() < 0))
        return quoted(error.label().trimmed()) + u" 뒤에 값이 없습니다."_s;
    // A MissingPiece with a count is kept out of the case above, so it reaches missingPiece and
    // its count is told.
    switch (error.kind()) {
    case RecordError::Kind::MissingPiece:
        return missingPiece(error);
    case RecordError::Kind::NotInteger32:
    case RecordError::Kind::NotInteger64:
        return subject(error) + u" 정수로 읽을 수 없습니다."_s;
    case RecordError::Kind::NotDecimal:
        return subject(error) + u" 숫자로 읽을 수 없습니다."_s;
    case RecordError::Kind::OutOfFloatRange:
        return subject(error) + u" 읽을 수 있는 범위를 벗어난 수입니다."_s;
    case RecordError::Kind::NotTime:
        return subject(error) + u" 시각(시:분:초)으로 읽을 수 없습니다."_s;
    }
    // Reached only for a kind outside the listed enumerators, since every listed case returns.
    return subject(error) + u" 읽을 수 없습니다."_s;
}

} // namespace velmorant
