// The two line readers over labels that one scan of the line found. The replay reads a line
// through ReadLine (ScannedLine.h), which calls them.
#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/private/LabelScan.h"

#include <QString>
#include <QStringView>

namespace velmorant {

// Reads the time, price, candle, ratio and amount fields of one log line into
// `values`, and rewrites `chartTitle` when the line carries "초봉체결금" or
// "누적카운트". `fileName` is the selected day log's name as listed; `found` holds
// LabelPositions::find of `line`. Throws RangeError or ConversionError.
void ReadValueFieldsAtLabels(QStringView line, const LabelPositions &found, QStringView fileName,
                             QString &chartTitle, LineValues &values, const NumberFormat &format);

// Reads the rank kinds, current symbols, 20-candle symbols, ja1 and da1 of one
// log line into `values`. Throws RangeError or ConversionError.
void ReadRankAndSymbolFieldsAtLabels(QStringView line, const LabelPositions &found,
                                     LineValues &values, const NumberFormat &format);

} // namespace velmorant
