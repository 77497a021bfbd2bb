// Knows whether a long handler (a replay, a server listing, any pumping wait) is running,
// so that ending the program can wait until that handler has returned.
#pragma once

#include <functional>

namespace velmorant {

class HandlerActivity
{
public:
    bool isActive() const { return m_depth > 0; }
    int depth() const { return m_depth; }

    // Runs endProgram now when no handler is active, else once the last one has returned.
    void endProgramWhenIdle(std::function<void()> endProgram);
    bool endPending() const { return static_cast<bool>(m_pendingEnd); }

    // Forgets a pending end without running it (for a fresh start in tests).
    void reset();

private:
    friend class ActiveHandlerGuard;
    void enter() { ++m_depth; }
    void leave();

    int m_depth = 0;
    std::function<void()> m_pendingEnd;
};

// The program's one activity record.
HandlerActivity &activeHandlers();

// Held by a handler for as long as it runs; nests.
class ActiveHandlerGuard
{
public:
    explicit ActiveHandlerGuard(HandlerActivity &activity = activeHandlers());
    ~ActiveHandlerGuard();
    ActiveHandlerGuard(const ActiveHandlerGuard &) = delete;
    ActiveHandlerGuard &operator=(const ActiveHandlerGuard &) = delete;

private:
    HandlerActivity &m_activity;
};

} // namespace velmorant
