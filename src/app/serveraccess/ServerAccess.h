// How the window reaches the log server: where the connection values come from and how long
// it waits for the server. Both server operations of the window read them at every use.
#pragma once

#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <functional>

namespace velmorant {

struct ServerAccess
{
    // Read anew at every click, so an edited settings file needs no restart. Throws
    // ServerError (naming the file) when the values cannot be read.
    std::function<ServerSettings()> loadSettings = [] { return loadServerSettings(); };
    FtpTimeouts timeouts;
};

// Callbacks for an FTP client of the window: while it waits, the window repaints and its timers
// run, but user input stays queued (PumpInput::HeldBack); `progress` (may be empty) is called
// with every pump and at the end of a transfer.
FtpCallbacks windowFtpCallbacks(std::function<void(qint64 received, qint64 total)> progress = {});

} // namespace velmorant
