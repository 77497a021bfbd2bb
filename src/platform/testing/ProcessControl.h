// What a test does to a process it started: limits set in the child before it runs its
// program, and stopping and continuing it. Each returns false where the system cannot.
#pragma once

#include <cstdint>

namespace velmorant::testsystem {

// Caps the address space of the calling process, so that running out of memory is quick
// and harmless to the machine. Safe to call in a child between fork and exec.
bool CapAddressSpace(std::uint64_t bytes);

// Has the system kill the calling process when its parent ends, so that a test program
// that ends without its destructors takes its helpers with it. Safe to call in a child
// between fork and exec.
bool DieWithParent();

// Stops the process where it is, and lets it go on, as a debugger does.
bool PauseProcess(std::int64_t pid);
bool ResumeProcess(std::int64_t pid);

} // namespace velmorant::testsystem
