#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"

#include <QString>
#include <QStringView>

// The two line readers written straight from their rules: every label searched for on
// its own across the whole line, every word and symbol tested one by one. Slower than
// the one-pass readers, and kept as the yardstick they are checked against.
namespace velmorant::straight {

void ReadValueFields(QStringView line, QStringView fileName, QString &chartTitle,
                     LineValues &values, const NumberFormat &format);

void ReadRankAndSymbolFields(QStringView line, LineValues &values, const NumberFormat &format);

} // namespace velmorant::straight
