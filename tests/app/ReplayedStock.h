// A hand-written day log replayed onto a real chart through the replay loop, with the steps'
// sources (stock, day-log line, text) as the window tells them to the data box.
#pragma once

#include "replay/Chart.h"
#include "replay/StepSource.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace velmorant::testing {

struct ReplayedSteps
{
    // One per plotted step of the stock, in step order.
    std::vector<StepSource> sources;
    StepSourceLookup lookup() const;
};

// Replays `log` (one line a text) onto `chart` and calls `atLastLine` after the first stock's
// last row, while the chart still holds all of its steps. A replay that never gets there fails
// the test.
void ReplayFirstStock(const QStringList &log, Chart &chart,
                      const std::function<void(const ReplayedSteps &)> &atLastLine);

} // namespace velmorant::testing
