#include "replay/DayLineOwners.h"

#include <algorithm>

namespace velmorant {

DayLineOwners::DayLineOwners(const StockGrouping &grouping, qsizetype lineCount)
    : m_owners(static_cast<std::size_t>(lineCount), Owner(NoStock))
{
    take(grouping, 0);
}

void DayLineOwners::grow(const StockGrouping &grouping, qsizetype from, qsizetype to)
{
    const auto size = static_cast<std::size_t>(std::max(to, lineCount()));
    if (size > m_owners.size()) {
        // Exactly the room asked for: a doubling vector would cost up to twice the lines.
        std::vector<Owner> grown;
        grown.reserve(size);
        grown.assign(m_owners.begin(), m_owners.end());
        grown.resize(size, Owner(NoStock));
        m_owners = std::move(grown);
    }
    // The lines were grouped anew (a last line the engine had not finished may have gone to
    // another stock, or to none): only what the grouping holds now counts.
    std::fill(m_owners.begin() + std::clamp<qsizetype>(from, 0, lineCount()),
              m_owners.begin() + std::clamp<qsizetype>(to, 0, lineCount()), Owner(NoStock));
    take(grouping, from);
}

void DayLineOwners::take(const StockGrouping &grouping, qsizetype from)
{
    for (std::size_t s = 0; s < grouping.stocks.size(); ++s) {
        const std::vector<qsizetype> &lines = grouping.stocks[s].lines;
        // A stock's lines are in file order: those from `from` on stand at its end.
        for (auto it = lines.rbegin(); it != lines.rend() && *it >= from; ++it) {
            if (*it < lineCount())
                m_owners[static_cast<std::size_t>(*it)] = static_cast<Owner>(s);
        }
    }
}

qsizetype KeptLinePosition(const StockLines &stock, qsizetype line)
{
    const auto found = std::lower_bound(stock.lines.begin(), stock.lines.end(), line);
    return found != stock.lines.end() && *found == line ? found - stock.lines.begin() : -1;
}

} // namespace velmorant
