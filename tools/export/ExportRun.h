#pragma once

#include "export/CsvWriter.h"
#include "logrecords/NumberFormat.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QString>

namespace velmorant {

// The settings a headless replay runs with, fixed for the whole run.
struct ExportSettings
{
    TimeWindow window = DefaultTimeWindow();
    QString codes;         // the filter text
    qint32 stockLimit = 0; // 0: none
    QString chartName;     // the selected file name the chart title shows
    NumberFormat format;   // '.' and ':'
};

struct ExportResult
{
    enum class Status { Completed, LimitReached, Failed };
    Status status = Status::Completed;
    qsizetype lineNumber = 0; // for Failed: the 1-based day-log line
    QString reason;           // for Failed
};

// Groups, orders and replays the lines onto a recording chart, and writes the CSV
// header and then every plotted step as soon as its line is done.
ExportResult RunExport(const LogLinesView &lines, const ExportSettings &settings, CsvWriter &csv);

} // namespace velmorant
