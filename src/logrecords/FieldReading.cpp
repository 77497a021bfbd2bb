/*
 * Reads typed fields out of log text: each Require function converts one piece of text and, when
 * that fails, throws a ConversionError that carries the field's label. ThrowMissingPiece reports
 * an absent piece as a RangeError that holds the window, the index and the label.
 */
#include "logrecords/private/FieldReading.h"

#include "logrecords/NumberConversions.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/TextRules.h"

using namespace Qt::StringLiterals;

namespace velmorant::fieldreading {

void ThrowMissingPiece(QStringView window, qsizetype index, QStringView label)
{
    throw RangeError(window.toString(), index, label.toString());
}

void WriteStockTitle(QStringView line, QStringView fileName, QStringView marker,
                     QString &chartTitle)
{
    const QStringView code = RequirePiece(line, u' ', 1, marker);
    const QStringView detail = RequirePiece(line, u' ', 5, marker);
    // The title joins the file name, the fixed Korean label, then pieces 1 and 5, taken by
    // RequirePiece with a space as separator.
    chartTitle = fileName + u" 종목번호:"_s + code + u" "_s + detail;
}

float RequireDecimalOtherwise(QStringView text, QStringView label, const NumberFormat &format)
{
    try {
        return ParseDecimal(text, format.decimalSeparator);
    } catch (const ConversionError &error) {
        // ParseDecimal's error has no label, so underLabel rethrows it under this field's label.
        throw error.underLabel(label.toString());
    }
}

qint32 RequireInt32(QStringView text, QStringView label)
{
    if (const auto value = TryParseInt32(text))
        return *value;
    // TryParseInt32 returns nothing for malformed or overflowing text.
    throw ConversionError(RecordError::Kind::NotInteger32, text.toString(), label.toString());
}

qint64 RequireInt64(QStringView text, QStringView label)
{
    if (const auto value = TryParseInt64(text))
        return *value;
    throw ConversionError(RecordError::Kind::NotInteger64, text.toString(), label.toString());
}

} // namespace velmorant::fieldreading
