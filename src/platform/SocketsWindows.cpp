// Sockets on Windows: WSAPoll and send.
#include "platform/Sockets.h"

#include <winsock2.h>

namespace velmorant {

int PollForReading(NativeSocket socket, int timeoutMs)
{
    // WSAPoll takes POLLRDNORM for normal data; any bit it sets in revents, data, hangup or error
    // alike, makes the result above 0.
    WSAPOLLFD entry{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    if (::WSAPoll(&entry, 1, timeoutMs) < 0)
        return -1;
    return entry.revents;
}

bool SendAll(NativeSocket socket, std::string_view bytes)
{
    // Winsock's send takes an int length, so the size is cast.
    const int sent =
        ::send(static_cast<SOCKET>(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
    return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

void ShutDownSocket(NativeSocket socket)
{
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
}

} // namespace velmorant
