// Waiting on and writing to a connected socket that a network library opened.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmorant {

#if defined(_WIN32)
using NativeSocket = std::uintptr_t; // the system's SOCKET
#else
using NativeSocket = int;
#endif

// Waits at most timeoutMs for the socket to have something to read (data, its close or an
// error): above 0 when it has, 0 when the time passed without, -1 when it cannot be
// waited on.
int PollForReading(NativeSocket socket, int timeoutMs);

// Sends every byte at once; false when the system took fewer. A peer that has gone
// raises no signal.
bool SendAll(NativeSocket socket, std::string_view bytes);

// Ends both directions of the connection.
void ShutDownSocket(NativeSocket socket);

} // namespace velmorant
