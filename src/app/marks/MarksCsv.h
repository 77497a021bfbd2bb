// The marks of a day log as CSV for spreadsheets: UTF-8 with a byte order mark (so spreadsheets
// read the Korean as it is), a header row, then one row a mark in the day log's order: stock
// code, step, time, line number, note and the log line, as the day log's text decodes it. Rows
// end in CR LF; a field with a comma, a double quote or a line break is quoted, its double
// quotes doubled.
#pragma once

#include "app/marks/DayMarks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmorant {

namespace markscsv {
inline const QStringList Header{QStringLiteral("종목코드"), QStringLiteral("단계"),
                                QStringLiteral("시간"),     QStringLiteral("줄 번호"),
                                QStringLiteral("메모"),     QStringLiteral("로그 줄")};
} // namespace markscsv

// `lineText` gives the text of a day-log line (0-based).
QByteArray MarksCsv(const DayMarks &marks, const std::function<QString(qsizetype)> &lineText);

} // namespace velmorant
