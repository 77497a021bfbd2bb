#pragma once

#include "logrecords/LabelScan.h"
#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"

#include <QString>
#include <QStringView>

namespace velmorant {

// Reads the time, price, candle, ratio and amount fields of one log line into
// `values`, and rewrites `chartTitle` when the line carries "초봉체결금" or
// "누적카운트". `fileName` is the selected day log's name as listed.
// Throws RangeError or ConversionError.
void ReadValueFields(QStringView line, QStringView fileName, QString &chartTitle,
                     LineValues &values, const NumberFormat &format);
// The same with the line's labels found already (LabelPositions::find of `line`).
void ReadValueFieldsAtLabels(QStringView line, const LabelPositions &found, QStringView fileName,
                             QString &chartTitle, LineValues &values, const NumberFormat &format);

// Reads the rank kinds, current symbols, 20-candle symbols, ja1 and da1 of one
// log line into `values`. Throws RangeError or ConversionError.
void ReadRankAndSymbolFields(QStringView line, LineValues &values, const NumberFormat &format);
void ReadRankAndSymbolFieldsAtLabels(QStringView line, const LabelPositions &found,
                                     LineValues &values, const NumberFormat &format);

} // namespace velmorant
