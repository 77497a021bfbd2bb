// What the tests and benchmarks ask of a system without a file of its own here: none of it
// is available. Each function says so by its result or by std::runtime_error.
#include "platform/testing/Fifo.h"
#include "platform/testing/FileOwner.h"
#include "platform/testing/PipedChild.h"
#include "platform/testing/ProcessControl.h"
#include "platform/testing/ProcessUsage.h"
#include "platform/testing/RefusingSocket.h"
#include "platform/testing/StandardErrorToFile.h"

#include <stdexcept>

namespace velmorant::testsystem {

namespace {

// Declared noreturn so that functions with a return type can end with this call and no return
// statement.
[[noreturn]] void notAvailable(const char *what)
{
    throw std::runtime_error(std::string(what) + " is not available on this system");
}

} // namespace

// Every usage query throws, as the header allows, so a benchmark can tell that a figure is missing
// rather than read it as zero.
double ProcessCpuSeconds()
{
    notAvailable("the processor time of the process");
}

double ThreadCpuSeconds()
{
    notAvailable("the processor time of a thread");
}

double ChildrenCpuSeconds()
{
    notAvailable("the processor time of ended children");
}

std::int64_t PeakResidentKiB()
{
    notAvailable("the peak memory of the process");
}

double LoadAverage()
{
    notAvailable("the load average");
}

std::int64_t PageFaults()
{
    notAvailable("the page faults of the process");
}

std::int64_t HeapInUseBytes()
{
    notAvailable("the heap in use");
}

// Process control, FIFOs and file ownership report false, the answer each header gives for a
// system that cannot do the thing.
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

// All three constructors always throw, so no object is ever built and the defaulted destructors
// have nothing to release.
StandardErrorToFile::StandardErrorToFile(const std::string &)
{
    notAvailable("sending standard error to a file");
}

StandardErrorToFile::~StandardErrorToFile() = default;

RefusingSocket::RefusingSocket()
{
    notAvailable("a refusing socket");
}

RefusingSocket::~RefusingSocket() = default;

PipedChild::PipedChild(const std::string &, const std::vector<std::string> &, const std::string &)
{
    notAvailable("a child with its output in a pipe and broken pipes ignored");
}

PipedChild::~PipedChild() = default;

// -1 matches the error result read gives for an output that is already closed.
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
