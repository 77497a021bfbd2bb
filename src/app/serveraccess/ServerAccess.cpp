/*
 * Builds the FTP callbacks of a window client: each pump repaints and runs timers while user input
 * stays queued.
 */
#include "app/serveraccess/ServerAccess.h"

#include "app/shell/Pumping.h"

#include <utility>

namespace velmorant {

FtpCallbacks windowFtpCallbacks(std::function<void(qint64 received, qint64 total)> progress)
{
    FtpCallbacks callbacks;
    callbacks.pump = [] { PumpOnce(PumpInput::HeldBack); };
    callbacks.progress = std::move(progress);
    return callbacks;
}

} // namespace velmorant
