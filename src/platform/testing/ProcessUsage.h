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

// The bytes of the heap this process has allocated and not freed, now: the cost of a structure
// is the difference before and after building it.
std::int64_t HeapInUseBytes();

} // namespace velmorant::testsystem
