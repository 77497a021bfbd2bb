// Named pipes (FIFOs) in the file system, for tests of readers that must not wait on one.
// Each returns false where the system has none.
#pragma once

#include <string>

namespace velmorant::testsystem {

// Makes a FIFO at the path, readable and writable by its owner alone.
bool MakeFifo(const std::string &path);

// Whether a reader waits on the FIFO right now, told without waiting. A reader that waits is
// let go: it opens the FIFO and finds it at its end.
bool FifoHasWaitingReader(const std::string &path);

} // namespace velmorant::testsystem
