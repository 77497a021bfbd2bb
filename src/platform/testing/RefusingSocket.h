// A port on 127.0.0.1 where no one listens and no one else can: a socket bound to it that
// never listens, so the system refuses every connection to it.
#pragma once

#include <cstdint>

namespace velmorant::testsystem {

class RefusingSocket
{
public:
    // Throws std::runtime_error when no port can be had.
    RefusingSocket();
    ~RefusingSocket();
    RefusingSocket(const RefusingSocket &) = delete;
    RefusingSocket &operator=(const RefusingSocket &) = delete;

    std::uint16_t port() const { return m_port; }

private:
    std::intptr_t m_socket = -1;
    std::uint16_t m_port = 0;
};

} // namespace velmorant::testsystem
