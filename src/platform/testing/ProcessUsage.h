// What this process and its children have used of the machine, as tests and benchmarks
// measure it. Where a system cannot tell, the function throws std::runtime_error.
#pragma once

#include <cstdint>

namespace velmorant::testsystem {

// Processor time (user and system, every thread) this process has used so far.
double ProcessCpuSeconds();

// Processor time (user and system) the calling thread has used so far.
double ThreadCpuSeconds();

// Processor time used by the children of this process that have ended and been waited for.
double ChildrenCpuSeconds();

// The largest resident memory this process has had so far.
std::int64_t PeakResidentKiB();

// The machine's load: the number of runnable tasks, averaged over the last minute (a figure
// a benchmark reports beside its times on a shared machine).
double LoadAverage();

// The page faults this process has taken so far, those served from memory included: each is
// a page of memory touched for the first time or brought back.
std::int64_t PageFaults();

// The bytes of the heap this process has allocated and not freed, now: the cost of a structure
// is the difference before and after building it.
std::int64_t HeapInUseBytes();

} // namespace velmorant::testsystem
