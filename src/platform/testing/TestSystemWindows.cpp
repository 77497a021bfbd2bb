// What the tests and benchmarks ask of Windows: process times and memory, standard error
// and sockets. FIFOs, limits set in a child, stopping a process, giving a file away and
// fork/exec have no equivalent of the same shape here and are not available.
#include "platform/testing/Fifo.h"
#include "platform/testing/FileOwner.h"
#include "platform/testing/PipedChild.h"
#include "platform/testing/ProcessControl.h"
#include "platform/testing/ProcessUsage.h"
#include "platform/testing/RefusingSocket.h"
#include "platform/testing/StandardErrorToFile.h"

#include <cstdio>
#include <io.h>
#include <stdexcept>

// In this order: winsock2.h before windows.h, which would bring in the older winsock.h, and
// psapi.h after it, which it needs.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
// clang-format on

namespace velmorant::testsystem {

namespace {

[[noreturn]] void notAvailable(const char *what)
{
    throw std::runtime_error(std::string(what) + " is not available on Windows");
}

// FILETIME splits a 64-bit count in two; for example 15,000,000 ticks make 1.5 seconds.
double seconds(const FILETIME &time) // in units of 100 ns
{
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return static_cast<double>(ticks.QuadPart) / 1e7;
}

} // namespace

// Kernel time plus user time is the processor time of every thread; the creation and exit times
// are not used.
double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        throw std::runtime_error("cannot read the process times");
    return seconds(kernel) + seconds(user);
}

double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user))
        throw std::runtime_error("cannot read the thread times");
    return seconds(kernel) + seconds(user);
}

double ChildrenCpuSeconds()
{
    notAvailable("the processor time of ended children");
}

std::int64_t PeakResidentKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        throw std::runtime_error("cannot read the process memory");
    // The peak working set is reported in bytes; for example 10,485,760 bytes give 10240 KiB.
    return static_cast<std::int64_t>(counters.PeakWorkingSetSize / 1024);
}

double LoadAverage()
{
    notAvailable("the load average");
}

std::int64_t PageFaults()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        throw std::runtime_error("cannot read the process memory");
    return static_cast<std::int64_t>(counters.PageFaultCount);
}

std::int64_t HeapInUseBytes()
{
    // Windows has no allocator counter here, so this throws like the other functions that are not
    // available.
    throw std::runtime_error("the heap in use is not measured on this system");
}

bool CapAddressSpace(std::uint64_t)
{
    return false;
}

bool DieWithParent()
{
    return false;
}

bool PauseProcess(std::int64_t)
{
    return false;
}

bool ResumeProcess(std::int64_t)
{
    return false;
}

bool MakeFifo(const std::string &)
{
    return false;
}

bool FifoHasWaitingReader(const std::string &)
{
    return false;
}

bool MayGiveFilesAway()
{
    return false;
}

bool GiveToAnotherUser(const std::string &)
{
    return false;
}

StandardErrorToFile::StandardErrorToFile(const std::string &path)
{
    std::fflush(stderr);
    // The C runtime's descriptor for stderr is duplicated so it can be restored later.
    m_saved = ::_dup(::_fileno(stderr));
    if (m_saved < 0)
        throw std::runtime_error("cannot keep standard error");
    // If the file cannot be opened, the saved descriptor is copied back and closed before
    // throwing.
    if (!std::freopen(path.c_str(), "w", stderr)) {
        ::_dup2(m_saved, ::_fileno(stderr));
        ::_close(m_saved);
        throw std::runtime_error("cannot send standard error to " + path);
    }
}

StandardErrorToFile::~StandardErrorToFile()
{
    // Flushing first puts everything written while redirected into the file before the old
    // descriptor returns.
    std::fflush(stderr);
    ::_dup2(m_saved, ::_fileno(stderr));
    ::_close(m_saved);
}

RefusingSocket::RefusingSocket()
{
    WSADATA data;
    // WSAStartup is reference-counted, and each object pairs its own call with the WSACleanup in
    // its destructor.
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("cannot start Windows sockets");
    const SOCKET handle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) {
        ::WSACleanup();
        throw std::runtime_error("cannot make a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    // Port 0 from value-initialisation lets bind choose a free port, which getsockname reads back.
    int length = sizeof address;
    if (::bind(handle, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(handle, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::closesocket(handle);
        ::WSACleanup();
        throw std::runtime_error("cannot find a free port");
    }
    // The handle is stored only once everything has succeeded; every earlier failure releases what
    // it made before throwing.
    m_socket = static_cast<std::intptr_t>(handle);
    m_port = ::ntohs(address.sin_port);
}

RefusingSocket::~RefusingSocket()
{
    ::closesocket(static_cast<SOCKET>(m_socket));
    ::WSACleanup();
}

// There is no fork/exec equivalent here, so construction always fails and no object exists whose
// read or wait could be reached.
PipedChild::PipedChild(const std::string &, const std::vector<std::string> &, const std::string &)
{
    notAvailable("a child with its output in a pipe and broken pipes ignored");
}

PipedChild::~PipedChild() = default;

std::ptrdiff_t PipedChild::read(char *, std::size_t)
{
    return -1;
}

void PipedChild::closeOutput() {}

ChildEnd PipedChild::wait()
{
    notAvailable("waiting for a child");
}

} // namespace velmorant::testsystem
