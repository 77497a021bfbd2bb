// What the tests and benchmarks ask of Linux: getrusage, clock_gettime, setrlimit, prctl,
// signals, FIFOs, file owners, descriptors, sockets and fork/exec.
#include "platform/testing/Fifo.h"
#include "platform/testing/FileOwner.h"
#include "platform/testing/PipedChild.h"
#include "platform/testing/ProcessControl.h"
#include "platform/testing/ProcessUsage.h"
#include "platform/testing/RefusingSocket.h"
#include "platform/testing/StandardErrorToFile.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorant::testsystem {

namespace {

// For example, tv_sec 2 and tv_usec 250000 give 2.25 seconds.
double seconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Every usage query goes through here, so a failure always shows up as std::runtime_error and
// never as zeroed figures.
rusage usageOf(int who)
{
    rusage usage{};
    if (::getrusage(who, &usage) != 0)
        throw std::runtime_error("cannot read the resource usage");
    return usage;
}

} // namespace

double ProcessCpuSeconds()
{
    const rusage usage = usageOf(RUSAGE_SELF);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds()
{
    // This clock counts only the calling thread's user and system time, in nanoseconds.
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        throw std::runtime_error("cannot read the thread's processor time");
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds()
{
    const rusage usage = usageOf(RUSAGE_CHILDREN);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int64_t PeakResidentKiB()
{
    return usageOf(RUSAGE_SELF).ru_maxrss; // kibibytes on Linux
}

double LoadAverage()
{
    double averages[1] = {};
    // getloadavg returns how many samples it filled; anything other than the single one asked for
    // is treated as a failure.
    if (::getloadavg(averages, 1) != 1)
        throw std::runtime_error("cannot read the load average");
    return averages[0];
}

std::int64_t PageFaults()
{
    const rusage usage = usageOf(RUSAGE_SELF);
    // Minor faults are served without disk I/O and major ones need it, so their sum counts both
    // kinds.
    return usage.ru_minflt + usage.ru_majflt;
}

std::int64_t HeapInUseBytes()
{
    // mallinfo2 reports glibc's allocator counters in size_t, which keeps large heaps from
    // wrapping.
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd); // chunks and mapped blocks
}

bool CapAddressSpace(std::uint64_t bytes)
{
    // The soft and hard limits are both set to the same value, so the process cannot raise its own
    // cap; allocations past it then fail instead of growing.
    const rlimit cap{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::setrlimit(RLIMIT_AS, &cap) == 0;
}

bool DieWithParent()
{
    // The process receives SIGKILL when its parent goes; SIGKILL cannot be caught, so the child
    // cannot outlive it.
    return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
}

bool PauseProcess(std::int64_t pid)
{
    // SIGSTOP cannot be caught or ignored, so the process stops whatever it is doing until SIGCONT
    // arrives.
    return ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0;
}

bool ResumeProcess(std::int64_t pid)
{
    return ::kill(static_cast<pid_t>(pid), SIGCONT) == 0;
}

bool MakeFifo(const std::string &path)
{
    // mkfifo fails when something already exists at the path, so a stale file is never reused.
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool FifoHasWaitingReader(const std::string &path)
{
    // Opening for writing without waiting succeeds only while someone waits to read.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // With no reader waiting, the non-blocking open fails at once instead of blocking.
    if (fd < 0)
        return false;
    ::close(fd);
    // Closing right away means the reader that was let go sees end of file and no data.
    return true;
}

bool MayGiveFilesAway()
{
    return ::geteuid() == 0;
}

bool GiveToAnotherUser(const std::string &utf8Path)
{
    // "nobody" on most systems; any id other than the running one will do.
    constexpr uid_t Nobody = 65534;
    // If this process already runs as 65534, the file goes to 65533, so the owner always changes.
    const uid_t other = ::geteuid() == Nobody ? Nobody - 1 : Nobody;
    struct stat before
    {
    };
    // lstat and lchown act on a link itself and not on its target, which matches what the header
    // promises.
    if (::lstat(utf8Path.c_str(), &before) != 0 || ::lchown(utf8Path.c_str(), other, other) != 0)
        return false;
    // The system may clear set-id bits on a change of owner; links have no bits of their own.
    return S_ISLNK(before.st_mode) || ::chmod(utf8Path.c_str(), before.st_mode & 07777) == 0;
}

StandardErrorToFile::StandardErrorToFile(const std::string &path)
{
    // Flushing first sends text already buffered to the old destination and not into the file.
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved < 0)
        throw std::runtime_error("cannot keep standard error");
    // On failure, descriptor 2 is pointed back at the saved copy before throwing, so the caller's
    // standard error keeps working.
    if (!std::freopen(path.c_str(), "w", stderr)) {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        throw std::runtime_error("cannot send standard error to " + path);
    }
}

StandardErrorToFile::~StandardErrorToFile()
{
    // Text written while redirected is flushed into the file before descriptor 2 goes back.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

RefusingSocket::RefusingSocket() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if (m_socket < 0)
        throw std::runtime_error("cannot make a socket");
    const int fd = static_cast<int>(m_socket);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address is value-initialised with port 0, so bind lets the system choose a free port;
    // getsockname then reads back which one it chose.
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot find a free port");
    }
    // The socket stays bound but never listens, so a connect to this port is refused and no other
    // socket can bind it meanwhile.
    m_port = ntohs(address.sin_port);
}

RefusingSocket::~RefusingSocket()
{
    ::close(static_cast<int>(m_socket));
}

PipedChild::PipedChild(const std::string &program, const std::vector<std::string> &arguments,
                       const std::string &errorFile)
{
    // Everything the child needs is made before the fork: after it, the child may only make
    // system calls.
    std::vector<char *> argv;
    // These pointers point into the caller's strings, which outlive the exec because the fork
    // copies them into the child.
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2];
    // Both pipe ends close on exec; the copy that dup2 puts on descriptor 1 does not carry that
    // flag, so only the child's standard output stays open.
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(output[0]);
        ::close(output[1]);
        throw std::runtime_error("cannot start " + program);
    }
    if (child == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Status 127 tells the parent, when it waits, that the program never started running.
        if (err < 0 || ::dup2(output[1], STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    m_pid = child;
    m_output = output[0];
}

PipedChild::~PipedChild()
{
    closeOutput();
    if (m_pid > 0) {
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
        int status = 0;
        ::waitpid(static_cast<pid_t>(m_pid), &status, 0);
    }
}

std::ptrdiff_t PipedChild::read(char *into, std::size_t bytes)
{
    if (m_output < 0)
        return -1;
    // With the pipe still open, this blocks until the child writes or closes its output.
    return ::read(m_output, into, bytes);
}

void PipedChild::closeOutput()
{
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
}

ChildEnd PipedChild::wait()
{
    int status = 0;
    if (m_pid <= 0 || ::waitpid(static_cast<pid_t>(m_pid), &status, 0) != m_pid)
        throw std::runtime_error("cannot wait for the child");
    // Marking the child as already waited for stops the destructor from signalling a pid that may
    // since belong to another process.
    m_pid = -1;
    ChildEnd end;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // strsignal gives the system's description of the signal, for example for SIGKILL.
        end.signalName = ::strsignal(WTERMSIG(status));
    }
    return end;
}

} // namespace velmorant::testsystem
