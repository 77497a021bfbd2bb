/*
 * Drives an FtpWaitable to its end. It gives up when the server has been silent past the quiet
 * limit, and it pumps and reports progress on a steady-clock interval.
 */
#include "server/FtpWait.h"

#include "platform/Clock.h"

namespace velmorant {

WaitEnd waitFor(FtpWaitable &work, const FtpCallbacks &callbacks, Clock &clock,
                std::chrono::milliseconds quietLimit)
{
    // The pump paces repainting, a matter of real time whatever clock measures the waits.
    using Steady = std::chrono::steady_clock;
    auto lastPump = Steady::now();
    // Starts at -1 so the first non-negative count is always reported; an unchanged count is not
    // reported again.
    qint64 reported = -1;
    const auto report = [&] {
        const qint64 received = work.receivedBytes();
        if (callbacks.progress && received >= 0 && received != reported) {
            reported = received;
            callbacks.progress(received, work.announcedBytes());
        }
    };
    while (work.step()) {
        const std::optional<qint64> since = work.lastActivityMs();
        // Checked on every step, so a silent server is caught even between pumps.
        if (since && clock.nowMs() - *since > quietLimit.count())
            return WaitEnd::TooQuiet;
        if (Steady::now() - lastPump >= callbacks.pumpInterval) {
            report();
            if (callbacks.pump)
                callbacks.pump();
            lastPump = Steady::now();
        }
    }
    report();
    return WaitEnd::Done;
}

} // namespace velmorant
