// What the stock list says of each stock of a grouped day: its place in the replay order, its
// code, its line count, the times of its first and last lines and its first and last prices.
#pragma once

#include "logrecords/NumberFormat.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace velmorant {

struct StockSummary
{
    qsizetype position = 0; // replay order, 0-based (as the pictures count it)
    QString code;
    qsizetype lineCount = 0;          // lines kept inside the time window
    std::optional<QTime> firstTime;   // time stamps of its first and last lines
    std::optional<QTime> lastTime;    //
    std::optional<qint64> firstPrice; // current price of its first and last priced lines
    std::optional<qint64> lastPrice;  //

    // The last price's change from the first, in percent; nothing without both prices or
    // with a first price of 0.
    std::optional<double> changePercent() const;
};

// The summaries of the grouped stocks in replay order. The prices come from the first and
// the last line of each stock that reads with a current price above 0, found from either
// end, so a day costs a few line reads a stock, not a read of every line.
std::vector<StockSummary> SummarizeStocks(const LogLinesView &lines, const StockGrouping &grouping,
                                          const NumberFormat &format);

} // namespace velmorant
