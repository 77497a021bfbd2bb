// The clock behind every responsive wait. The real one is monotonic and 64-bit wide, so a
// wait never suffers from a tick count wrapping; tests swap in a virtual one so that
// multi-second notices run in no real time.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>
#include <map>

class QObject;

namespace velmorant {

class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale; only differences are meaningful.
    virtual qint64 nowMs() = 0;

    // Gives the processor away until an event arrives or at most maxMs have passed,
    // dispatching whatever woke it. Never a busy spin.
    virtual void waitForEvents(qint64 maxMs) = 0;

    // Runs `action` from the event loop once ms milliseconds have passed, unless `context`
    // is gone by then.
    virtual void callAfter(qint64 ms, QObject *context, std::function<void()> action) = 0;
};

class SteadyClock final : public Clock
{
public:
    SteadyClock();
    qint64 nowMs() override;
    void waitForEvents(qint64 maxMs) override;
    void callAfter(qint64 ms, QObject *context, std::function<void()> action) override;

private:
    QElapsedTimer m_elapsed;
};

// Time moves only when a wait asks for it. Actions scheduled at a virtual time are posted
// to the event queue once that time is reached, the way a click would arrive during a wait.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(qint64 startMs = 0) : m_now(startMs) {}

    qint64 nowMs() override { return m_now; }
    void waitForEvents(qint64 maxMs) override;
    void callAfter(qint64 ms, QObject *context, std::function<void()> action) override;

    void advance(qint64 ms);
    void postAt(qint64 atMs, std::function<void()> action);
    int waits() const { return m_waits; }

private:
    void postDueActions();

    qint64 m_now;
    int m_waits = 0;
    std::multimap<qint64, std::function<void()>> m_scheduled;
};

// The clock used by DelayMS and the notice.
Clock &delayClock();

// Installs a clock for the lifetime of the object and restores the previous one after.
class ScopedDelayClock
{
public:
    explicit ScopedDelayClock(Clock &clock);
    ~ScopedDelayClock();
    ScopedDelayClock(const ScopedDelayClock &) = delete;
    ScopedDelayClock &operator=(const ScopedDelayClock &) = delete;

private:
    Clock *m_previous;
};

} // namespace velmorant
