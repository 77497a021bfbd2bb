// The whole content of a local file, as the system hands it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmorant {

// The bytes of a whole local file, kept where the system put them (a regular file's
// mapping, or memory holding what a pipe gave) for as long as this object lives.
class FileBytes
{
public:
    virtual ~FileBytes() = default;
    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

protected:
    FileBytes() = default;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    const char *m_data = "";
    std::size_t m_size = 0;
};

struct FileReading
{
    enum class Status {
        Read,            // `bytes` holds the content
        NotAFileOrAPipe, // a device, a folder: refused before a byte was read
        Failed,          // the system refused; `error` says why
        OutOfMemory,     // no memory for the content
    };
    Status status = Status::Read;
    std::shared_ptr<const FileBytes> bytes;
    std::string error;      // for Failed: the system's reason, in UTF-8
    std::uint64_t size = 0; // the file's size, or what a pipe had given
};

// Reads a whole local file named in UTF-8: a regular file is mapped where it lies, so its
// pages come from the system's cache without a copy; a pipe is read to its end. Anything
// else is refused before a byte is read.
FileReading ReadWholeFile(const std::string &utf8Path);

// The bytes of a regular file named in UTF-8 that holds at most `maxBytes`, or nothing: a
// pipe, a device or a folder is neither read nor waited on, and a larger file is not read.
std::optional<std::string> ReadSmallRegularFile(const std::string &utf8Path, std::size_t maxBytes);

} // namespace velmorant
