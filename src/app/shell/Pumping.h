// The window's one way to let time pass: every pass over the message queue and every wait that
// keeps the window responsive goes through here, so that a click or a key made meanwhile is
// handled the same way wherever the program happens to wait.
#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace velmorant {

class Clock;

// Which messages a pass dispatches.
enum class PumpInput {
    Dispatched, // everything waiting: clicks and keys reach their handlers now
    // Repaints and timers only. Clicks, keys and close requests stay queued, in order, for the
    // next full pass: a wait on the log server must not let the user start something else.
    HeldBack,
};

// One pass over the queue: every message waiting is dispatched, none is waited for.
void PumpOnce(PumpInput input = PumpInput::Dispatched);

// The passes made so far by every pump of the program; the window's controls can have changed
// only across a pass.
quint64 PumpPasses();

// Asked after every pass of a wait with the milliseconds since it started: how long the wait may
// sleep before asking again, or nothing when it is over.
using WaitCondition = std::function<std::optional<qint64>(qint64 elapsedMs)>;

// Pumps the queue at least once, then again each time the delay clock wakes (an event arrived
// or the sleep the condition allowed is over), until the condition ends the wait. Never a busy
// spin. Whoever waits here is a running handler: closing the window meanwhile waits for it.
void PumpingWait(const WaitCondition &condition);

// A deadline: `ms` milliseconds.
WaitCondition ForMs(qint64 ms);
// A deadline asked for anew after every pass (a pace changed meanwhile applies to the wait
// already running), cut short as soon as `cut` answers true.
WaitCondition ForMsUnless(std::function<qint64()> ms, std::function<bool()> cut);
// For as long as `holds` answers true, asking again at least every `pollMs`.
WaitCondition WhileHolds(std::function<bool()> holds, qint64 pollMs);

// The responsive wait by its own name: at least Time milliseconds on the delay clock, the queue
// pumped at least once, even for 0 or a negative time.
void DelayMS(int Time);

// The pump points of a running replay (twice at every line head, once after every line). A
// pass costs about as much as reading a log line, so a point pumps only when the last pass is at
// least a short interval old: input still reaches the window within that interval.
class ThrottledPump
{
public:
    // The interval the window uses; 0 pumps at every pump point.
    static constexpr qint64 kDefaultIntervalMs = 2;

    ThrottledPump(Clock &clock, qint64 intervalMs);

    // One pass, unless the last one ran less than the interval ago.
    void pumpIfDue();

private:
    Clock &m_clock;
    qint64 m_intervalMs;
    std::optional<qint64> m_lastMs;
};

} // namespace velmorant
