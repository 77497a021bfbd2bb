#include "common/LocalDayLog.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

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
class FileMapping
{
public:
    FileMapping(void *address, std::size_t size) : m_address(address), m_size(size) {}
    ~FileMapping() { ::munmap(m_address, m_size); }
    FileMapping(const FileMapping &) = delete;
    FileMapping &operator=(const FileMapping &) = delete;
    const char *data() const { return static_cast<const char *>(m_address); }

private:
    void *m_address;
    std::size_t m_size;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

LocalDayLog unreadable(const QString &why)
{
    LocalDayLog result;
    result.status = LocalDayLog::Status::Unreadable;
    result.error = why;
    return result;
}

LocalDayLog outOfMemory(qint64 size)
{
    LocalDayLog result;
    result.status = LocalDayLog::Status::OutOfMemory;
    result.sizeBytes = size;
    return result;
}

// A pipe has no size to map: read it whole, growing the buffer by half its size.
LocalDayLog readPipe(int fd)
{
    QByteArray bytes;
    qint64 size = 0;
    try {
        for (;;) {
            constexpr qsizetype Chunk = 1 << 20;
            if (bytes.size() - size < Chunk)
                bytes.resize(bytes.size() + std::max(Chunk, bytes.size() / 2));
            const ssize_t got =
                ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return unreadable(systemError(errno));
            if (got == 0)
                break;
            size += got;
        }
        bytes.truncate(size);
        LocalDayLog result;
        result.sizeBytes = size;
        result.log = DayLogText::fromBytes(std::move(bytes));
        return result;
    } catch (const std::bad_alloc &) {
        return outOfMemory(size);
    }
}

} // namespace

LocalDayLog ReadLocalDayLog(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0)
        return unreadable(systemError(errno));
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        return unreadable(u"not a regular file or a pipe"_s);

    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return unreadable(systemError(errno));
    if (::fstat(fd.get(), &info) != 0)
        return unreadable(systemError(errno));
    if (S_ISFIFO(info.st_mode))
        return readPipe(fd.get());
    if (!S_ISREG(info.st_mode))
        return unreadable(u"not a regular file or a pipe"_s);

    LocalDayLog result;
    result.sizeBytes = info.st_size;
    if (info.st_size == 0) {
        result.log = DayLogText::fromBytes(QByteArray());
        return result;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // Mapped pages come straight from the page cache: nothing is copied or zeroed.
    void *address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (address == MAP_FAILED) {
        if (errno == ENOMEM)
            return outOfMemory(info.st_size);
        return unreadable(systemError(errno));
    }
    auto mapping = std::make_shared<const FileMapping>(address, size);
    const QByteArrayView bytes(mapping->data(), static_cast<qsizetype>(size));
    try {
        result.log = DayLogText::fromBytes(bytes, std::move(mapping));
    } catch (const std::bad_alloc &) {
        return outOfMemory(info.st_size);
    }
    return result;
}

} // namespace velmorant
