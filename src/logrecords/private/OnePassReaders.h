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

// The steps of ReadValueFieldsAtLabels, for a reading split between two threads: the
// line's time texts, which depend on the line alone; the title rules, which depend on the
// title as it stands; and the price, candle, ratio and amount fields, which depend on the
// line alone again.
struct TimeTexts
{
    bool present = false; // the line holds "시간:"
    QStringView hh;
    QStringView mm;
    QStringView ss;
};
TimeTexts TimeTextsAt(QStringView line, const LabelPositions &found);
// Sets the time texts the line holds (none when it holds no "시간:") and rebuilds logtime.
void SetTimeTexts(const TimeTexts &texts, LineValues &values);
// Rewrites `chartTitle` when the line carries "초봉체결금" or "누적카운트".
void ApplyTitleRules(QStringView line, const LabelPositions &found, QStringView fileName,
                     QString &chartTitle);
// Whether the title rules may rewrite the title for a line with these labels.
bool TitleRulesMayApply(const LabelPositions &found);
// Reads the fields after the title rules into `values`, whose fields start at 0.
void ReadNumericValueFields(const LabelPositions &found, LineValues &values,
                            const NumberFormat &format);

// Reads the rank kinds, current symbols, 20-candle symbols, ja1 and da1 of one
// log line into `values`. Throws RangeError or ConversionError.
void ReadRankAndSymbolFieldsAtLabels(QStringView line, const LabelPositions &found,
                                     LineValues &values, const NumberFormat &format);

} // namespace velmorant
