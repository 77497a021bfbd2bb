/*
 * Converts a UTF-8 path to UTF-16 with two Windows calls: the first measures the result and the
 * second fills it.
 */
#include "platform/WidePath.h"

#include <windows.h>

namespace velmorant {

std::wstring WidePath(const std::string &utf8Path)
{
    if (utf8Path.empty())
        return {};
    const int length = static_cast<int>(utf8Path.size());
    // Passing the byte count instead of -1 keeps a terminating null out of the result; a failed
    // call gives 0 and so an empty string.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), length, wide.data(), size);
    return wide;
}

} // namespace velmorant
