/*
 * goTo turns a 0-based line into a replay position and a row within that stock's kept lines, then
 * moves whichever target holds the chart. During a run that is only the held replay of the same
 * stock; otherwise it is the open stock, which is opened first if another one, or none, is open.
 * Success means the target's last line read equals the line asked for.
 */
#include "app/review/LineNavigator.h"

#include "app/review/OpenStockController.h"
#include "app/review/StepKeys.h"
#include "replay/DayLineOwners.h"
#include "replay/KeptDay.h"
#include "replay/SteppingTarget.h"

namespace velmorant {

LineNavigator::LineNavigator(KeptDay &day, OpenStockController &openStock, StepKeys &stepKeys,
                             QObject *parent)
    : QObject(parent), m_day(day), m_openStock(openStock), m_stepKeys(stepKeys)
{
    // Both sources relay as stockShownChanged, so listeners need not watch KeptDay and
    // OpenStockController apart.
    connect(&m_day, &KeptDay::replayingChanged, this, &LineNavigator::stockShownChanged);
    connect(&m_openStock, &OpenStockController::opened, this, &LineNavigator::stockShownChanged);
}

bool LineNavigator::goTo(qsizetype line)
{
    if (!m_day.isKept())
        return false;
    const qsizetype position = m_day.positionOfLine(line);
    if (position < 0)
        return false;
    const qsizetype row = KeptLinePosition(m_day.stockAt(position), line);
    if (row < 0)
        return false;
    if (m_day.replaying() >= 0) {
        // A run owns the chart: only its own stock moves, and only while it holds.
        SteppingTarget *held = m_stepKeys.target();
        if (position != m_day.replaying() || !held)
            return false;
        held->toRow(row);
        // The move can stop short of the row, so the result compares the line shown rather than
        // assuming the move reached it.
        return held->lineShown() == line;
    }
    if (!m_openStock.isOpen() || m_openStock.position() != position) {
        if (!m_openStock.open(position))
            return false;
    }
    m_openStock.toRow(row);
    return m_openStock.lineShown() == line;
}

std::optional<qsizetype> LineNavigator::lineShown() const
{
    const SteppingTarget *target = m_stepKeys.target();
    return target ? target->lineShown() : std::nullopt;
}

qsizetype LineNavigator::stockShown() const
{
    if (m_day.replaying() >= 0)
        return m_day.replaying();
    return m_openStock.isOpen() ? m_openStock.position() : -1;
}

} // namespace velmorant
