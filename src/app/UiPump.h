// The message pump of the window while it waits on the log server: the window repaints and
// its timers run, but clicks, keys and close requests stay queued until the wait is over, so
// that each one is handled afterwards exactly as it would have been had the wait not pumped.
#pragma once

#include "server/FtpClient.h"

#include <functional>

namespace velmorant {

// One pass over the queue that leaves user input (and close requests) waiting.
void pumpWithoutUserInput();

// Callbacks for an FTP client of the window: pumpWithoutUserInput while it waits, and
// progress (may be empty) with every pump and at the end of a transfer.
FtpCallbacks windowFtpCallbacks(std::function<void(qint64 received, qint64 total)> progress = {});

} // namespace velmorant
