#pragma once

#include <QString>
#include <exception>
#include <string>

namespace velmorant {

// Base of the errors a log line can raise while it is read or plotted.
// The replay catches them in one place. The error keeps what went wrong (its kind, the
// log label the text was read under, the text itself), so that each place that reports it
// can say it in its own words: reason() is the English account that standard error and
// the tools print, KoreanReason (RecordErrorText.h) the window's.
class RecordError : public std::exception
{
public:
    enum class Kind {
        MissingPiece,    // piece piece() of text() is not there
        NotInteger32,    // text() is not a 32-bit integer
        NotInteger64,    // text() is not a 64-bit integer
        NotDecimal,      // text() is not a decimal number
        OutOfFloatRange, // text() is a number beyond the 32-bit float range
        NotTime,         // text() is not a time of day
    };

    // `label`: the log label the text was read under, empty when none. For a missing piece,
    // `piece` is its 0-based index and `pieceCount` how many pieces there were (-1 when the
    // error names the text cut instead).
    RecordError(Kind kind, QString text, QString label = {}, qsizetype piece = -1,
                qsizetype pieceCount = -1);

    Kind kind() const noexcept { return m_kind; }
    const QString &text() const noexcept { return m_text; }
    const QString &label() const noexcept { return m_label; }
    qsizetype piece() const noexcept { return m_piece; }
    qsizetype pieceCount() const noexcept { return m_pieceCount; }

    const QString &reason() const noexcept { return m_reason; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    Kind m_kind;
    QString m_text;
    QString m_label;
    qsizetype m_piece;
    qsizetype m_pieceCount;
    QString m_reason;
    std::string m_utf8;
};

// A piece of a field that is not there (a split piece past the end, an empty window).
class RangeError : public RecordError
{
public:
    // Piece `index` of `window`, read under `label`.
    RangeError(QString window, qsizetype index, QString label)
        : RecordError(Kind::MissingPiece, std::move(window), std::move(label), index)
    {
    }
    // Piece `index` of a text cut into `count` pieces.
    RangeError(qsizetype index, qsizetype count)
        : RecordError(Kind::MissingPiece, QString(), QString(), index, count)
    {
    }
};

// A text that is not a number or not a time.
class ConversionError : public RecordError
{
public:
    ConversionError(Kind kind, QString text, QString label = {})
        : RecordError(kind, std::move(text), std::move(label))
    {
    }
    // The same failure, told as the text of `label`.
    ConversionError underLabel(QString label) const
    {
        return ConversionError(kind(), text(), std::move(label));
    }
};

} // namespace velmorant
