/*
 * Builds the stock list's rows in replay order, mapping each position through array_hoga_no to its
 * stock. Times come from the stock's first and last lines; prices come from reading single lines
 * on their own. Each price read starts from empty values, so a price is the line's own and is
 * never carried from earlier lines.
 */
#include "replay/StockSummaries.h"

#include "logrecords/LineValues.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/ScannedLine.h"

#include <exception>
#include <ranges>

namespace velmorant {

namespace {

// The current price of one line, read alone: nothing when the line has none or fails.
std::optional<qint64> currentPrice(QStringView text, const NumberFormat &format)
{
    LineValues values;
    QString title;
    try {
        ReadLine(ScannedLine(text), QStringView(), title, values, format);
    } catch (const std::exception &) {
        return std::nullopt; // a line that fails shows in the replay, not in the list
    }
    // A price of 0 or below counts as none, so the search passes over that line.
    if (values.real_now <= 0)
        return std::nullopt;
    return values.real_now;
}

// Works over the stock's lines either forward or reversed, and stops at the first priced line.
template <typename Indices>
std::optional<qint64> firstPriceAlong(const LogLinesView &lines, const Indices &indices,
                                      const NumberFormat &format)
{
    for (const qsizetype index : indices) {
        if (const std::optional<qint64> price = currentPrice(lines.line(index), format))
            return price;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> StockSummary::changePercent() const
{
    if (!firstPrice || !lastPrice || *firstPrice == 0)
        return std::nullopt;
    // For example, a first price of 1000 and a last of 1050 give 5.0, and a last of 950 gives
    // -5.0.
    return (static_cast<double>(*lastPrice) - static_cast<double>(*firstPrice)) * 100.0 /
           static_cast<double>(*firstPrice);
}

std::vector<StockSummary> SummarizeStocks(const LogLinesView &lines, const StockGrouping &grouping,
                                          const NumberFormat &format)
{
    std::vector<StockSummary> summaries;
    summaries.reserve(grouping.array_hoga_no.size());
    for (std::size_t n = 0; n < grouping.array_hoga_no.size(); ++n) {
        const StockLines &stock =
            grouping.stocks[static_cast<std::size_t>(grouping.array_hoga_no[n])];
        StockSummary summary;
        summary.position = static_cast<qsizetype>(n);
        summary.code = stock.title;
        summary.lineCount = static_cast<qsizetype>(stock.lines.size());
        if (!stock.lines.empty()) {
            summary.firstTime =
                LineTimeStamp(lines.line(stock.lines.front()), format.timeSeparator);
            summary.lastTime = LineTimeStamp(lines.line(stock.lines.back()), format.timeSeparator);
            summary.firstPrice = firstPriceAlong(lines, stock.lines, format);
            // When no line reads with a price going forward, none will going backward, so that
            // search is skipped. With a single priced line, both prices come from it.
            if (summary.firstPrice) {
                const auto backwards = std::views::reverse(stock.lines);
                summary.lastPrice = firstPriceAlong(lines, backwards, format);
            }
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

} // namespace velmorant
