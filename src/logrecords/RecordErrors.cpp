/*
 * Builds the English account of a RecordError once, when the error is made, and keeps it both as a
 * QString for reason() and as UTF-8 for what(). englishReason picks a phrase by kind and puts the
 * quoted label and a colon in front when a label is given.
 */
#include "logrecords/RecordErrors.h"

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QString quoted(const QString &text)
{
    return u"\""_s + text + u"\""_s;
}

QString englishReason(RecordError::Kind kind, const QString &text, const QString &label,
                      qsizetype piece, qsizetype pieceCount)
{
    QString what;
    switch (kind) {
    case RecordError::Kind::MissingPiece:
        // A piece counted in a cut text is told without text or label, and its index stays 0-based
        // as stored: index 2 of 2 gives "piece 2 of 2 pieces".
        if (pieceCount >= 0)
            return u"piece %1 of %2 pieces"_s.arg(piece).arg(pieceCount);
        what = u"no piece %1 in %2"_s.arg(piece).arg(quoted(text));
        break;
    case RecordError::Kind::NotInteger32:
        what = quoted(text) + u" is not a 32-bit integer"_s;
        break;
    case RecordError::Kind::NotInteger64:
        what = quoted(text) + u" is not a 64-bit integer"_s;
        break;
    case RecordError::Kind::NotDecimal:
        what = quoted(text) + u" is not a decimal number"_s;
        break;
    case RecordError::Kind::OutOfFloatRange:
        what = quoted(text) + u" is out of the 32-bit float range"_s;
        break;
    case RecordError::Kind::NotTime:
        what = u"'%1' is not a valid time"_s.arg(text);
        break;
    }
    return label.isEmpty() ? what : quoted(label) + u": "_s + what;
}

} // namespace

// Members are set in declaration order, so m_reason is built from the fields already set and
// m_utf8 from m_reason; neither changes afterwards.
RecordError::RecordError(Kind kind, QString text, QString label, qsizetype piece,
                         qsizetype pieceCount)
    : m_kind(kind), m_text(std::move(text)), m_label(std::move(label)), m_piece(piece),
      m_pieceCount(pieceCount),
      m_reason(englishReason(m_kind, m_text, m_label, m_piece, m_pieceCount)),
      m_utf8(m_reason.toStdString())
{
}

} // namespace velmorant
