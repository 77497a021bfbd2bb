#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"

#include <QString>
#include <QStringView>

// The two one-pass readers called on a bare line, one after the other, as the rules name
// them: for tests, fuzzing and benchmarks. The replay reads a line through ReadLine.
namespace velmorant {

// Reads the time, price, candle, ratio and amount fields of one log line into
// `values`, and rewrites `chartTitle` when the line carries "초봉체결금" or
// "누적카운트". Throws RangeError or ConversionError.
void ReadValueFields(QStringView line, QStringView fileName, QString &chartTitle,
                     LineValues &values, const NumberFormat &format);

// Reads the rank kinds, current symbols, 20-candle symbols, ja1 and da1 of one
// log line into `values`. Throws RangeError or ConversionError.
void ReadRankAndSymbolFields(QStringView line, LineValues &values, const NumberFormat &format);

} // namespace velmorant
