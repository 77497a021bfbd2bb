#pragma once

#include "export/CsvWriter.h"
#include "replay/RecordingChart.h"

namespace velmorant {

// The CSV of plotted steps: the header, and one row per step read back from what
// the chart received, so the rows show the plotting itself.
void WritePlottedStepHeader(CsvWriter &csv);

// Writes the chart's latest step: its last candle and, for every other series, the
// point that the same step added (at X = candle count), or an empty field when the
// series got none (Series9 without a resistance).
void WritePlottedStep(CsvWriter &csv, qsizetype stockOrder, QStringView stock,
                      const RecordingChart &chart);

} // namespace velmorant
