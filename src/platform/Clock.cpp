/*
 * Two clocks serve delayClock. SteadyClock measures real time with QElapsedTimer and blocks on the
 * Qt event loop. VirtualClock moves its time only when waitForEvents or advance is called, and
 * then posts each scheduled action whose time has come to the application's event queue.
 * installedClock holds the clock in use: the steady one, unless a ScopedDelayClock has put another
 * in.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace velmorant {

SteadyClock::SteadyClock()
{
    m_elapsed.start();
}

qint64 SteadyClock::nowMs()
{
    return m_elapsed.elapsed();
}

void SteadyClock::waitForEvents(qint64 maxMs)
{
    if (maxMs <= 0)
        return;
    // A precise single-shot timer bounds the blocking wait; any other event ends it sooner.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // Capped at one second, so the int cast cannot overflow and a single call blocks at most that
    // long; if nothing else arrives, the timer's own event is what ends the wait.
    wake.start(static_cast<int>(std::min<qint64>(maxMs, 1000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void SteadyClock::callAfter(qint64 ms, QObject *context, std::function<void()> action)
{
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(ms, 0)), context,
                       std::move(action));
}

void VirtualClock::waitForEvents(qint64 maxMs)
{
    ++m_waits;
    // Time jumps to the earlier of now plus maxMs (at least 1) and the first scheduled time, and
    // never goes back: at now 100, with maxMs 50 and an action at 120, time becomes 120.
    qint64 target = m_now + std::max<qint64>(maxMs, 1);
    if (!m_scheduled.empty())
        target = std::min(target, std::max(m_scheduled.begin()->first, m_now));
    m_now = target;
    postDueActions();
}

void VirtualClock::advance(qint64 ms)
{
    m_now += ms;
    postDueActions();
}

void VirtualClock::callAfter(qint64 ms, QObject *context, std::function<void()> action)
{
    postAt(m_now + std::max<qint64>(ms, 0),
           [alive = QPointer<QObject>(context), action = std::move(action)] {
               if (alive)
                   action();
           });
}

void VirtualClock::postAt(qint64 atMs, std::function<void()> action)
{
    m_scheduled.emplace(atMs, std::move(action));
}

void VirtualClock::postDueActions()
{
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= m_now) {
        auto action = std::move(m_scheduled.begin()->second);
        m_scheduled.erase(m_scheduled.begin());
        // Queued rather than called, so each action runs later from the event loop, in time order
        // and, for equal times, in the order it was scheduled.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                                  Qt::QueuedConnection);
    }
}

namespace {

Clock *&installedClock()
{
    static SteadyClock steady;
    static Clock *current = &steady;
    return current;
}

} // namespace

Clock &delayClock()
{
    return *installedClock();
}

ScopedDelayClock::ScopedDelayClock(Clock &clock) : m_previous(installedClock())
{
    // Scopes nest: each one restores what it found, so they must end in reverse order, and the
    // clock must outlive its scope.
    installedClock() = &clock;
}

ScopedDelayClock::~ScopedDelayClock()
{
    installedClock() = m_previous;
}

} // namespace velmorant
