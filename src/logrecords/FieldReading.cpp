#include "logrecords/private/FieldReading.h"

#include "logrecords/NumberConversions.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/TextRules.h"

using namespace Qt::StringLiterals;

namespace velmorant::fieldreading {

namespace {

QString labelled(QStringView label, const QString &what)
{
    return u"\""_s + label + u"\": "_s + what;
}

} // namespace

void ThrowMissingPiece(QStringView window, qsizetype index, QStringView label)
{
    throw RangeError(
        labelled(label, u"no piece "_s + QString::number(index) + u" in \""_s + window + u"\""_s));
}

void WriteStockTitle(QStringView line, QStringView fileName, QStringView marker,
                     QString &chartTitle)
{
    const QStringView code = RequirePiece(line, u' ', 1, marker);
    const QStringView detail = RequirePiece(line, u' ', 5, marker);
    chartTitle = fileName + u" 종목번호:"_s + code + u" "_s + detail;
}

float RequireDecimalOtherwise(QStringView text, QStringView label, const NumberFormat &format)
{
    try {
        return ParseDecimal(text, format.decimalSeparator);
    } catch (const ConversionError &error) {
        throw ConversionError(labelled(label, error.reason()));
    }
}

qint32 RequireInt32(QStringView text, QStringView label)
{
    if (const auto value = TryParseInt32(text))
        return *value;
    throw ConversionError(labelled(label, u"\""_s + text + u"\" is not a 32-bit integer"_s));
}

qint64 RequireInt64(QStringView text, QStringView label)
{
    if (const auto value = TryParseInt64(text))
        return *value;
    throw ConversionError(labelled(label, u"\""_s + text + u"\" is not a 64-bit integer"_s));
}

} // namespace velmorant::fieldreading
