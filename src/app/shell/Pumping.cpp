/*
 * Every wait goes through PumpingWait, which pumps with PumpOnce, asks a WaitCondition how long to
 * sleep, then sleeps on the delay clock. ForMs, ForMsUnless and WhileHolds build those conditions,
 * and passes counts every pump.
 */
#include "app/shell/Pumping.h"

#include "app/shell/HandlerActivity.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace velmorant {

namespace {

quint64 passes = 0;

} // namespace

void PumpOnce(PumpInput input)
{
    // Input held back is not lost: the platform keeps it queued and the next full pass (the
    // message loop once the handler has returned, or a replay's own pump) delivers it in order.
    QCoreApplication::processEvents(
        input == PumpInput::HeldBack ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    ++passes;
}

quint64 PumpPasses()
{
    return passes;
}

void PumpingWait(const WaitCondition &condition)
{
    // Marks this wait as a running handler, so ending the program is deferred until the wait
    // returns.
    const ActiveHandlerGuard running;
    Clock &clock = delayClock();
    const qint64 start = clock.nowMs();
    for (;;) {
        PumpOnce();
        // Elapsed time is measured from the start: ForMs(100) asked after 30 ms sleeps 70 ms more.
        const std::optional<qint64> sleep = condition(clock.nowMs() - start);
        if (!sleep)
            return;
        clock.waitForEvents(*sleep);
    }
}

WaitCondition ForMs(qint64 ms)
{
    return [ms](qint64 elapsed) -> std::optional<qint64> {
        if (elapsed >= ms)
            return std::nullopt;
        return ms - elapsed;
    };
}

WaitCondition ForMsUnless(std::function<qint64()> ms, std::function<bool()> cut)
{
    return [ms = std::move(ms), cut = std::move(cut)](qint64 elapsed) -> std::optional<qint64> {
        // The cut is checked before the deadline, so it ends the wait even while time remains.
        if (cut && cut())
            return std::nullopt;
        const qint64 total = ms();
        if (elapsed >= total)
            return std::nullopt;
        return total - elapsed;
    };
}

WaitCondition WhileHolds(std::function<bool()> holds, qint64 pollMs)
{
    return [holds = std::move(holds), pollMs](qint64) -> std::optional<qint64> {
        if (!holds())
            return std::nullopt;
        return pollMs;
    };
}

void DelayMS(int Time)
{
    PumpingWait(ForMs(Time));
}

ThrottledPump::ThrottledPump(Clock &clock, qint64 intervalMs)
    : m_clock(clock), m_intervalMs(intervalMs)
{
}

void ThrottledPump::pumpIfDue()
{
    // The first call always pumps because m_lastMs is unset. With an interval of 2, calls at 10
    // and 11 ms make one pass, and a call at 12 ms makes another.
    if (m_lastMs && m_clock.nowMs() - *m_lastMs < m_intervalMs)
        return;
    PumpOnce();
    m_lastMs = m_clock.nowMs();
}

} // namespace velmorant
