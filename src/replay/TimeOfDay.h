#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace velmorant {

// Reads a time of day written as hours, minutes and seconds separated by
// `separator`. Each field is one or two ASCII digits; hours 0-23, minutes and
// seconds 0-59. Nothing else is accepted: no blanks, no missing field (so neither
// «::» nor «09:15:» with its empty seconds), no fractions, no AM/PM.
// Throws ConversionError for any other text.
QTime ParseTimeOfDay(QStringView text, QChar separator);

// The same rule, without the error: nothing for a text that does not read.
std::optional<QTime> TryParseTimeOfDay(QStringView text, QChar separator);

} // namespace velmorant
