#pragma once

#include "export/CsvWriter.h"
#include "replay/HeadlessRun.h"
#include "replay/LogLinesView.h"

namespace velmorant {

// Groups, orders and replays the lines headless, and writes the CSV header and then every
// plotted step as soon as its line is done. The replay stops at the first failed write of
// the CSV (the result then says Stopped; the writer's finish() says why).
HeadlessResult RunExport(const LogLinesView &lines, const HeadlessSettings &settings,
                         CsvWriter &csv);

} // namespace velmorant
