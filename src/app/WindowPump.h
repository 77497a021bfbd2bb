// The message pump of a running replay. A pass over the queue costs about as much as reading
// a log line, so the replay's per-line pump points pump only when the last pass is at least
// a short interval old: input still reaches the window within that interval.
#pragma once

#include <QtGlobal>

namespace velmorant {

class Clock;

class WindowPump
{
public:
    // The interval the window uses; 0 pumps at every pump point.
    static constexpr qint64 kDefaultIntervalMs = 2;

    WindowPump(Clock &clock, qint64 intervalMs);

    // One pass over the queue (every waiting message dispatched), unless the last pass ran
    // less than the interval ago.
    void pumpIfDue();
    // One pass now.
    void pump();

    // Passes made so far; the window's controls can have changed only across a pass.
    quint64 passes() const { return m_passes; }

private:
    Clock &m_clock;
    qint64 m_intervalMs;
    qint64 m_lastMs = 0;
    quint64 m_passes = 0;
};

} // namespace velmorant
