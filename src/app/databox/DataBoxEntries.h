// What the data box says about one step: the stock, the step, its time and day-log line,
// every series' value in the series table's order, and the log line. The box shows these
// entries and Ctrl+C copies them, one a line (its name, a tab, its value).
#pragma once

#include "chart/StepValues.h"
#include "replay/SeriesSpec.h"
#include "replay/StepSource.h"

#include <QString>
#include <optional>
#include <vector>

namespace velmorant {

namespace databox {
inline const QString StockCode = QStringLiteral("종목코드");
inline const QString Step = QStringLiteral("단계");
inline const QString Time = QStringLiteral("시간");
inline const QString LineNumber = QStringLiteral("줄 번호");
inline const QString LogLine = QStringLiteral("로그");
// After the candle's legend text, one entry each.
inline const QString Open = QStringLiteral("시가");
inline const QString High = QStringLiteral("고가");
inline const QString Low = QStringLiteral("저가");
inline const QString Close = QStringLiteral("종가");
// After the legend text of a series that shows its points' labels (the symbol label).
inline const QString PointLabel = QStringLiteral("기호");
} // namespace databox

struct DataBoxEntry
{
    QString name;
    QString value;
    // The series' colour for a series' entry.
    std::optional<Rgb> colour;
};

// Every entry, the values empty where the step or its source is unknown (no step under
// the mouse, a step without a resistance, a step whose line nobody told): the names stand
// in the same order whatever the step.
std::vector<DataBoxEntry> DataBoxEntries(const std::optional<StepValues> &values,
                                         const std::optional<StepSource> &source);

// One entry a line: its name, a tab, its value.
QString DataBoxCopyText(const std::vector<DataBoxEntry> &entries);

// A value as the log wrote it: the float's (or the whole price's) shortest exact text,
// always with a full stop.
QString DataBoxNumber(double value);

} // namespace velmorant
