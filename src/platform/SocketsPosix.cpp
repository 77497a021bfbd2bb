// Sockets on Linux and the other POSIX systems: poll, and send without SIGPIPE where the
// system can (Linux can).
#include "platform/Sockets.h"

#include <poll.h>
#include <sys/socket.h>

namespace velmorant {

namespace {

#if defined(MSG_NOSIGNAL)
constexpr int NoSignal = MSG_NOSIGNAL;
#else
constexpr int NoSignal = 0;
#endif

} // namespace

int PollForReading(NativeSocket socket, int timeoutMs)
{
    pollfd entry{socket, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) < 0)
        return -1;
    return entry.revents;
}

bool SendAll(NativeSocket socket, std::string_view bytes)
{
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), NoSignal);
    return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

void ShutDownSocket(NativeSocket socket)
{
    ::shutdown(socket, SHUT_RDWR);
}

} // namespace velmorant
