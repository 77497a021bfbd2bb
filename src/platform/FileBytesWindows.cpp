// Whole local files on Windows: a disk file mapped read-only, a pipe read.
#include "platform/FileBytes.h"
#include "platform/ReadToEnd.h"
#include "platform/WidePath.h"

#include <algorithm>
#include <limits>
#include <windows.h>

namespace velmorant {

namespace {

// The system's text for an error code, in UTF-8 and without its line end.
std::string systemText(DWORD error)
{
    wchar_t *text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, so it is copied and then
    // released with LocalFree; when there is no text, the error number is given instead.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    if (length == 0 || !text)
        return "system error " + std::to_string(error);
    std::wstring wide(text, length);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    // The first call measures the UTF-8 size and the second fills a string of that size.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

// Closes the handle it owns. Both null and INVALID_HANDLE_VALUE count as no handle, because
// CreateFileW fails with the latter and CreateFileMappingW with null.
class FileHandle
{
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (m_handle && m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// A read-only view of a whole file, unmapped with its last owner.
class FileView final : public FileBytes
{
public:
    FileView(const void *view, std::size_t size) : m_view(view)
    {
        m_data = static_cast<const char *>(view);
        m_size = size;
    }
    // UnmapViewOfFile needs only the base address; the bytes stay readable after the file and
    // mapping handles are closed.
    ~FileView() override { ::UnmapViewOfFile(m_view); }

private:
    const void *m_view;
};

// A zero-length file, which CreateFileMappingW refuses to map: data() points at an empty string
// literal and size() is 0.
class EmptyFile final : public FileBytes
{
};

FileReading failed(DWORD error)
{
    FileReading result;
    // These three codes become OutOfMemory with no text; any other code becomes Failed with the
    // system's text.
    const bool noMemory = error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
                          error == ERROR_COMMITMENT_LIMIT;
    result.status = noMemory ? FileReading::Status::OutOfMemory : FileReading::Status::Failed;
    if (!noMemory)
        result.error = systemText(error);
    return result;
}

FileReading refused()
{
    FileReading result;
    result.status = FileReading::Status::NotAFileOrAPipe;
    return result;
}

FileReading readPipe(HANDLE pipe)
{
    return ReadToEnd([pipe](char *to, std::size_t room, std::string &error) -> std::ptrdiff_t {
        // ReadFile takes a DWORD count, so a room beyond DWORD's range is asked for as DWORD's
        // maximum.
        const DWORD ask = static_cast<DWORD>(
            room < std::numeric_limits<DWORD>::max() ? room : std::numeric_limits<DWORD>::max());
        DWORD got = 0;
        if (::ReadFile(pipe, to, ask, &got, nullptr))
            return static_cast<std::ptrdiff_t>(got);
        const DWORD code = ::GetLastError();
        if (code == ERROR_BROKEN_PIPE)
            return 0; // the writer has closed its end
        error = systemText(code);
        return -1;
    });
}

FileReading mapWhole(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        return failed(::GetLastError());
    FileReading result;
    result.size = static_cast<std::uint64_t>(size.QuadPart);
    if (size.QuadPart == 0) {
        result.bytes = std::make_shared<EmptyFile>();
        return result;
    }
    // A file larger than size_t can describe cannot be viewed whole, so it is reported as
    // OutOfMemory before any mapping is tried.
    if (static_cast<std::uint64_t>(size.QuadPart) > std::numeric_limits<std::size_t>::max()) {
        result.status = FileReading::Status::OutOfMemory;
        return result;
    }
    // The view keeps the mapping, and the mapping the file, for as long as it lives.
    const FileHandle mapping(::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid())
        return failed(::GetLastError());
    const void *view = ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        // The size read earlier is kept in the failure, so the caller still learns how large the
        // unmapped file is.
        FileReading failure = failed(::GetLastError());
        failure.size = result.size;
        return failure;
    }
    result.bytes = std::make_shared<FileView>(view, static_cast<std::size_t>(size.QuadPart));
    return result;
}

} // namespace

FileReading ReadWholeFile(const std::string &utf8Path)
{
    const std::wstring path = WidePath(utf8Path);
    // A folder is refused before it is opened.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // When the attributes cannot be read, nothing is refused here, and the open below gives the
    // reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refused();
    // Sharing read, write and delete lets the file open while another process still has it open
    // for writing or deleting.
    const FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return failed(::GetLastError());
    // Disk files are mapped and pipes read to their end; any other kind, such as a console or a
    // device, is refused only after it has been opened.
    switch (::GetFileType(file.get())) {
    case FILE_TYPE_DISK:
        return mapWhole(file.get());
    case FILE_TYPE_PIPE:
        return readPipe(file.get());
    default:
        return refused();
    }
}

std::optional<std::string> ReadSmallRegularFile(const std::string &utf8Path, std::size_t maxBytes)
{
    const std::wstring path = WidePath(utf8Path);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Unlike in ReadWholeFile, attributes that cannot be read end the attempt at once.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Only a disk file at most maxBytes long goes on; a pipe is never read, so it never blocks.
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        return std::nullopt;
    // Room for one byte past the limit, so growth after GetFileSizeEx shows as got > maxBytes;
    // each ReadFile asks for at most DWORD's range.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD ask = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size() - got, std::numeric_limits<DWORD>::max()));
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + got, ask, &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
        got += read;
    }
    if (got > maxBytes)
        return std::nullopt; // grown since it was looked at
    bytes.resize(got);
    return bytes;
}

} // namespace velmorant
