// What a caller of the FTP client decides about its waits: how long the server may take and
// what runs while the client waits for it.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>

namespace velmorant {

class Clock;

struct FtpTimeouts
{
    // Opening the connection, the server's greeting and the login together. libcurl keeps
    // this limit on real time.
    std::chrono::milliseconds connect{15'000};
    // After the login: no byte from the server (reply or data) for this long. Measured on
    // the callbacks' clock.
    std::chrono::milliseconds stall{30'000};
};

struct FtpCallbacks
{
    // Called about every pumpInterval (real time) while the client waits for the server,
    // never from inside libcurl. The window passes a message pump here so that it repaints;
    // an exception thrown here abandons the operation and its connection.
    std::function<void()> pump;
    // Bytes received so far by the current transfer and its announced size (-1 while
    // unknown). Called with the pump, and once more when a transfer ends.
    std::function<void(qint64 received, qint64 total)> progress;
    std::chrono::milliseconds pumpInterval{25};
    // The clock of the client's own waits: the stall watch and the wait for the server's
    // goodbye. Null: delayClock() as installed when the client is made, the clock the
    // window's waits use.
    Clock *clock = nullptr;
};

} // namespace velmorant
