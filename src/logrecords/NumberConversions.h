#pragma once

#include <QChar>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace velmorant {

// Integer conversions: optional leading spaces, optional sign, decimal digits,
// or a hexadecimal number after "$", "x", "X", "0x" or "0X"; the value must fit.
// The Parse forms throw ConversionError, the TryParse forms return nothing.
qint32 ParseInt32(QStringView text);
qint64 ParseInt64(QStringView text);
std::optional<qint32> TryParseInt32(QStringView text);
std::optional<qint64> TryParseInt64(QStringView text);

// Decimal conversion to a 32-bit float: optional spaces, optional sign, digits with
// at most one decimal separator, optional exponent, optional trailing spaces.
float ParseDecimal(QStringView text, QChar decimalSeparator);
// The lenient decimal: the same form, nothing for any text that does not convert.
std::optional<float> TryParseDecimal(QStringView text, QChar decimalSeparator);

} // namespace velmorant
