// Paths named in UTF-8, as the wide ("W") calls of Windows take them.
#pragma once

#include <string>

namespace velmorant {

// The UTF-16 form of a UTF-8 path.
std::wstring WidePath(const std::string &utf8Path);

} // namespace velmorant
