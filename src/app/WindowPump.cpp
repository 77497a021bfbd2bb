/*
 * Dispatches every waiting message, but skips a pass while the previous one is younger than the
 * interval. The pass count tells readers when the window may have changed.
 */
#include "app/WindowPump.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace velmorant {

WindowPump::WindowPump(Clock &clock, qint64 intervalMs) : m_clock(clock), m_intervalMs(intervalMs)
{
}

void WindowPump::pumpIfDue()
{
    // With no pass made yet, the first call always pumps.
    if (m_passes > 0 && m_clock.nowMs() - m_lastMs < m_intervalMs)
        return;
    pump();
}

void WindowPump::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_lastMs = m_clock.nowMs();
    ++m_passes;
}

} // namespace velmorant
