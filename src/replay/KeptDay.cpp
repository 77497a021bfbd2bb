#include "replay/KeptDay.h"

#include <algorithm>
#include <utility>

namespace velmorant {

void KeptDay::keep(const QString &dayLogName, DayLogText &&lines, StockGrouping &&grouping,
                   const NumberFormat &format, std::optional<Source> source)
{
    drop();
    m_dayLogName = dayLogName;
    m_source = std::move(source);
    m_lines = std::move(lines);
    m_grouping = std::move(grouping);
    m_format = format;
    m_summaries = SummarizeStocks(LogLinesView(m_lines), m_grouping, m_format);
    m_owners = DayLineOwners(m_grouping, m_lines.lineCount());
    updatePositions();
    const bool unfinished = m_lines.lineCount() > 0 && !m_lines.lastLineEnded();
    m_linesGrouped = m_lines.lineCount() - (unfinished ? 1 : 0);
    m_unfinishedLine = unfinished ? m_linesGrouped : -1;
    m_kept = true;
    emit kept();
}

void KeptDay::drop()
{
    if (!m_kept)
        return;
    setReplaying(-1);
    m_kept = false;
    emit dropped(); // before the lines go: whoever shows them lets go of them first
    m_lines = DayLogText();
    m_grouping = StockGrouping();
    m_summaries.clear();
    m_summaries.shrink_to_fit();
    m_owners = DayLineOwners();
    m_positionOfStock.clear();
    m_dayLogName.clear();
    m_source.reset();
    m_unfinishedLine = -1;
}

void KeptDay::grow(DayLogText &&lines, QByteArray bytes, qsizetype from, qsizetype to)
{
    if (!m_kept)
        return;
    // The new text holds the old one's lines where they were: the indices stay good.
    m_lines = std::move(lines);
    if (m_source)
        m_source->bytes = std::move(bytes);
    GroupingInputs inputs;
    const TimeWindow window = m_source ? m_source->window : DefaultTimeWindow();
    const QString codes = m_source ? m_source->codes : QString();
    inputs.timeWindow = [window] { return window; };
    inputs.filterText = [codes] { return codes; };
    inputs.timeSeparator = m_format.timeSeparator;
    // Summaries and listeners follow whatever was grouped, a failing line or not.
    const auto told = [this, from, to] {
        m_summaries = SummarizeStocks(LogLinesView(m_lines), m_grouping, m_format);
        m_owners.grow(m_grouping, from, to);
        updatePositions();
        emit grew();
    };
    try {
        if (from == m_unfinishedLine)
            ungroupUnfinishedLine();
        GroupAddedLines(LogLinesView(m_lines), from, to, inputs, m_grouping);
    } catch (...) {
        told();
        throw;
    }
    m_linesGrouped = to;
    told();
}

void KeptDay::ungroupUnfinishedLine()
{
    // The day's last line when it was kept: at the end of every stock that took it (twice for a
    // code the filter names twice).
    const qsizetype line = std::exchange(m_unfinishedLine, -1);
    for (StockLines &stock : m_grouping.stocks) {
        while (!stock.lines.empty() && stock.lines.back() == line)
            stock.lines.pop_back();
    }
    // A stock that had no other line was started by it: the last one, at the last replay place.
    auto &stocks = m_grouping.stocks;
    if (stocks.size() > 0 && stocks.back().lines.empty() && !stocks.back().title.isEmpty()) {
        const auto last = static_cast<qsizetype>(stocks.size() - 1);
        stocks.pop_back();
        std::erase(m_grouping.array_hoga_no, last);
        m_grouping.array_hoga_int.resize(m_grouping.array_hoga_no.size());
    }
    if (stocks.empty()) {
        // As the grouping leaves a day with no kept line.
        stocks.push_back(StockLines{});
        m_grouping.array_hoga_no = {0};
        m_grouping.array_hoga_int = {0};
    }
}

void KeptDay::updatePositions()
{
    m_positionOfStock.assign(m_grouping.stocks.size(), -1);
    for (std::size_t n = 0; n < m_grouping.array_hoga_no.size(); ++n)
        m_positionOfStock[static_cast<std::size_t>(m_grouping.array_hoga_no[n])] =
            static_cast<qsizetype>(n);
}

qsizetype KeptDay::positionOfLine(qsizetype line) const
{
    const qsizetype stock = m_owners.stockOf(line);
    if (stock == DayLineOwners::NoStock || stock >= std::ssize(m_positionOfStock))
        return -1;
    return m_positionOfStock[static_cast<std::size_t>(stock)];
}

const StockLines &KeptDay::stockAt(qsizetype position) const
{
    return m_grouping.stocks[static_cast<std::size_t>(
        m_grouping.array_hoga_no[static_cast<std::size_t>(position)])];
}

void KeptDay::setReplaying(qsizetype position)
{
    if (m_replaying == position)
        return;
    m_replaying = position;
    emit replayingChanged(position);
}

} // namespace velmorant
