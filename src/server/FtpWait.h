// The client's wait for the server: between short waits on the sockets it watches for a
// server that has gone quiet, pumps the caller's queue and reports progress.
#pragma once

#include "server/FtpCallbacks.h"

#include <QtGlobal>
#include <chrono>
#include <optional>

namespace velmorant {

class Clock;

// Work that the client waits for.
class FtpWaitable
{
public:
    virtual ~FtpWaitable() = default;
    // Lets the work go on, waiting at most a few milliseconds for its sockets. False once the
    // work is over.
    virtual bool step() = 0;
    // The clock time (ms) of the server's last sign of life; empty while the quiet limit does
    // not apply.
    virtual std::optional<qint64> lastActivityMs() const = 0;
    // Bytes received so far (negative: nothing to report) and the announced total (-1 while
    // unknown).
    virtual qint64 receivedBytes() const { return -1; }
    virtual qint64 announcedBytes() const { return -1; }
};

enum class WaitEnd {
    Done,     // the work is over
    TooQuiet, // the server said nothing for the quiet limit; the work is still under way
};

// Steps the work until it is over or the server has been quiet for longer than quietLimit on
// the clock. About every callbacks.pumpInterval of real time it reports progress (when the
// count changed) and pumps; when the work is over it reports once more. Exceptions from the
// work or the callbacks pass through.
WaitEnd waitFor(FtpWaitable &work, const FtpCallbacks &callbacks, Clock &clock,
                std::chrono::milliseconds quietLimit);

} // namespace velmorant
