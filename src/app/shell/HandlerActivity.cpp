/*
 * Counts nested running handlers through ActiveHandlerGuard, which enters on construction and
 * leaves on destruction, and holds one deferred end-program callback that the last leave runs.
 */
#include "app/shell/HandlerActivity.h"

#include <utility>

namespace velmorant {

void HandlerActivity::endProgramWhenIdle(std::function<void()> endProgram)
{
    if (!isActive()) {
        endProgram();
        return;
    }
    m_pendingEnd = std::move(endProgram);
}

void HandlerActivity::reset()
{
    m_pendingEnd = nullptr;
}

void HandlerActivity::leave()
{
    --m_depth;
    if (m_depth == 0 && m_pendingEnd) {
        // Taken out before the call, so a second leave, or an endProgramWhenIdle made from inside
        // it, cannot run the same callback twice.
        auto endProgram = std::exchange(m_pendingEnd, nullptr);
        endProgram();
    }
}

HandlerActivity &activeHandlers()
{
    static HandlerActivity activity;
    return activity;
}

ActiveHandlerGuard::ActiveHandlerGuard(HandlerActivity &activity) : m_activity(activity)
{
    m_activity.enter();
}

ActiveHandlerGuard::~ActiveHandlerGuard()
{
    m_activity.leave();
}

} // namespace velmorant
