/*
 * Keeps a paused replay idle, waking within 100 ms each time to pump the window's queue until the
 * pause lifts.
 */
#include "app/PauseHold.h"

#include "app/RunControls.h"
#include "app/WindowPump.h"
#include "platform/Clock.h"

namespace velmorant {

namespace {

constexpr qint64 kHoldWaitMs = 100;

} // namespace

void HoldWhilePaused(const RunControls &controls, WindowPump &pump)
{
    Clock &clock = delayClock();
    while (controls.pauseHolds()) {
        clock.waitForEvents(kHoldWaitMs);
        pump.pump();
    }
}

} // namespace velmorant
