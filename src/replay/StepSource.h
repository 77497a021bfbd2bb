// Where a step of the stock on the chart came from: for the data box and anything else that
// shows a step's own line.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace velmorant {

struct StepSource
{
    QString stockCode;
    qsizetype lineNumber = 0; // 1-based, in the day log
    QString logLine;          // the line as decoded
};

// The source of a step (0-based, as the chart counts candles) of the stock on the chart, or
// nothing when that step is not there.
using StepSourceLookup = std::function<std::optional<StepSource>(qsizetype step)>;

} // namespace velmorant
