// Whole local files on Linux: a regular file mapped with its pages populated, a pipe read.
#include "platform/FileBytes.h"
#include "platform/ReadToEnd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorant {

namespace {

// Closes the descriptor it owns when it goes out of scope, so every early return below closes the
// file; a negative descriptor, as a failed open gives, is left alone.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A read-only mapping of a whole file, unmapped with its last owner.
class FileMapping final : public FileBytes
{
public:
    FileMapping(void *address, std::size_t size) : m_address(address)
    {
        m_data = static_cast<const char *>(address);
        m_size = size;
    }
    // munmap needs the length that was mapped, kept in m_size; the mapping stays readable after
    // the descriptor is closed, since mmap keeps its own reference to the file.
    ~FileMapping() override { ::munmap(m_address, m_size); }

private:
    void *m_address;
};

// A zero-length file, which mmap refuses to map: data() points at an empty string literal and
// size() is 0.
class EmptyFile final : public FileBytes
{
};

FileReading failed(int error)
{
    FileReading result;
    result.status = FileReading::Status::Failed;
    result.error = std::strerror(error);
    return result;
}

FileReading refused()
{
    FileReading result;
    result.status = FileReading::Status::NotAFileOrAPipe;
    return result;
}

FileReading readPipe(int fd)
{
    return ReadToEnd([fd](char *to, std::size_t room, std::string &error) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, to, room);
            // A read interrupted by a signal is tried again; a failure records the system's text
            // and returns -1, and 0 means the writer has closed its end.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error = std::strerror(errno);
            return got;
        }
    });
}

} // namespace

FileReading ReadWholeFile(const std::string &utf8Path)
{
    // Looked at before it is opened: opening a device may already do something.
    struct stat info
    {
    };
    if (::stat(utf8Path.c_str(), &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        return refused();

    const FileDescriptor fd(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return failed(errno);
    // The type is checked again on the open descriptor, because the path may name something else
    // by now.
    if (::fstat(fd.get(), &info) != 0)
        return failed(errno);
    if (S_ISFIFO(info.st_mode))
        return readPipe(fd.get());
    if (!S_ISREG(info.st_mode))
        return refused();

    FileReading result;
    result.size = static_cast<std::uint64_t>(info.st_size);
    if (info.st_size == 0) {
        result.bytes = std::make_shared<EmptyFile>();
        return result;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // MAP_POPULATE asks the kernel to read every page in now, so later reads of the bytes do not
    // stop for page faults; PROT_READ with MAP_PRIVATE leaves the file untouched.
    void *address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (address == MAP_FAILED) {
        // Only ENOMEM becomes OutOfMemory, with no text; every other mapping failure keeps the
        // system's reason.
        if (errno == ENOMEM) {
            result.status = FileReading::Status::OutOfMemory;
            return result;
        }
        return failed(errno);
    }
    result.bytes = std::make_shared<FileMapping>(address, size);
    return result;
}

std::optional<std::string> ReadSmallRegularFile(const std::string &utf8Path, std::size_t maxBytes)
{
    // Opened without waiting (a FIFO would block until a writer comes), then looked at.
    const FileDescriptor fd(::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // A FIFO, opened without blocking, is refused here, and so is a file already larger than
    // maxBytes.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return std::nullopt;
    // One byte more than allowed is asked for, so a file that grew after fstat shows up: with
    // maxBytes 10, getting 11 bytes means it no longer fits.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    if (size > maxBytes)
        return std::nullopt; // grown since it was looked at
    bytes.resize(size);
    return bytes;
}

} // namespace velmorant
