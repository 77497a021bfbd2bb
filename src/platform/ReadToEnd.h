// Reading a stream of unknown length into memory of its own, for the systems' files of
// FileBytes.
#pragma once

#include "platform/FileBytes.h"

#include <cstddef>
#include <functional>
#include <string>

namespace velmorant {

// One read of at most `room` bytes to `to`: how many it gave, 0 at the end, or -1 on a
// failure, with its reason in `error`.
using ReadSome = std::function<std::ptrdiff_t(char *to, std::size_t room, std::string &error)>;

// Reads until `read` gives 0, into memory that grows by half its size.
FileReading ReadToEnd(const ReadSome &read);

} // namespace velmorant
