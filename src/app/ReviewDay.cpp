/*
 * Keeps one fetched day for review after a run and summarizes its stocks for the list. keep
 * replaces any earlier day and summarizes it. grow groups newly fetched lines into the same day
 * and summarizes again. drop releases everything, signalling before the lines go. setReplaying
 * tracks which stock a run is showing, so others can react through replayingChanged.
 */
#include "app/ReviewDay.h"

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
        // The line is read alone, with an empty previous title, so only its own fields count.
        ReadLine(ScannedLine(text), QStringView(), title, values, format);
    } catch (const std::exception &) {
        return std::nullopt; // a line that fails shows in the replay, not in the list
    }
    // A price of 0 or less counts as no price.
    if (values.real_now <= 0)
        return std::nullopt;
    return values.real_now;
}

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
    // Example: a first price of 10000 and a last of 10500 give (10500 − 10000) × 100 / 10000 =
    // 5.0.
    if (!firstPrice || !lastPrice || *firstPrice == 0)
        return std::nullopt;
    return (static_cast<double>(*lastPrice) - static_cast<double>(*firstPrice)) * 100.0 /
           static_cast<double>(*firstPrice);
}

std::vector<StockSummary> SummarizeStocks(const LogLinesView &lines, const StockGrouping &grouping,
                                          const NumberFormat &format)
{
    std::vector<StockSummary> summaries;
    summaries.reserve(grouping.array_hoga_no.size());
    // array_hoga_no gives the replay order, and each of its entries indexes stocks.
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
            // If no priced line is found from the front, there is none from the back either, so
            // the second scan is skipped.
            if (summary.firstPrice) {
                const auto backwards = std::views::reverse(stock.lines);
                summary.lastPrice = firstPriceAlong(lines, backwards, format);
            }
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

void ReviewDay::keep(const QString &dayLogName, DayLogText &&lines, StockGrouping &&grouping,
                     const NumberFormat &format, const QString &picturesFolder)
{
    // Dropping first emits dropped for the old day before its lines are replaced.
    drop();
    m_dayLogName = dayLogName;
    m_picturesFolder = picturesFolder;
    m_lines = std::move(lines);
    m_grouping = std::move(grouping);
    m_format = format;
    m_summaries = SummarizeStocks(LogLinesView(m_lines), m_grouping, m_format);
    m_linesGrouped = m_lines.lineCount();
    m_kept = true;
    emit kept();
}

void ReviewDay::drop()
{
    if (!m_kept)
        return;
    // The replaying stock is cleared first, so listeners see replayingChanged(-1) before dropped.
    setReplaying(-1);
    m_kept = false;
    emit dropped(); // before the lines go: whoever shows them lets go of them first
    m_lines = DayLogText();
    m_grouping = StockGrouping();
    m_summaries.clear();
    m_summaries.shrink_to_fit();
    m_dayLogName.clear();
    m_picturesFolder.clear();
    m_source.reset();
}

void ReviewDay::grow(DayLogText &&lines, QByteArray bytes, qsizetype from, qsizetype to)
{
    if (!m_kept)
        return;
    // The new text holds the old one's lines where they were: the indices stay good.
    m_lines = std::move(lines);
    if (m_source)
        m_source->bytes = std::move(bytes);
    GroupingInputs inputs;
    // Without a source, the grouping uses the default time window and an empty codes text.
    const TimeWindow window = m_source ? m_source->window : DefaultTimeWindow();
    const QString codes = m_source ? m_source->codes : QString();
    inputs.timeWindow = [window] { return window; };
    inputs.filterText = [codes] { return codes; };
    inputs.timeSeparator = m_format.timeSeparator;
    // Summaries and listeners follow whatever was grouped, a failing line or not.
    const auto told = [this] {
        m_summaries = SummarizeStocks(LogLinesView(m_lines), m_grouping, m_format);
        emit grew();
    };
    // On a failing line, the summaries and grew still follow what was grouped. m_linesGrouped
    // stays where it was, and the error goes on to the caller.
    try {
        GroupAddedLines(LogLinesView(m_lines), from, to, inputs, m_grouping);
    } catch (...) {
        told();
        throw;
    }
    m_linesGrouped = to;
    told();
}

const StockLines &ReviewDay::stockAt(qsizetype position) const
{
    // There is no range check: position must lie in [0, stockCount()).
    return m_grouping.stocks[static_cast<std::size_t>(
        m_grouping.array_hoga_no[static_cast<std::size_t>(position)])];
}

void ReviewDay::setReplaying(qsizetype position)
{
    // Setting the same position again emits nothing.
    if (m_replaying == position)
        return;
    m_replaying = position;
    emit replayingChanged(position);
}

} // namespace velmorant
