// Whole local files on systems without a file of their own here: read through the C
// library, a regular file and a pipe alike.
#include "platform/FileBytes.h"
#include "platform/ReadToEnd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmorant {

namespace {

// Closes the stream it owns when it goes out of scope, so every return below closes it; a null
// stream from a failed fopen is left alone.
class CFile
{
public:
    explicit CFile(std::FILE *file) : m_file(file) {}
    ~CFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;
    std::FILE *get() const { return m_file; }

private:
    std::FILE *m_file;
};

} // namespace

FileReading ReadWholeFile(const std::string &utf8Path)
{
    FileReading result;
    std::error_code error;
    // The bytes are taken as char8_t, so std::filesystem reads the name as UTF-8 rather than in
    // the local narrow encoding.
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    const auto kind = std::filesystem::status(path, error).type();
    if (error) {
        result.status = FileReading::Status::Failed;
        result.error = error.message();
        return result;
    }
    if (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::fifo) {
        result.status = FileReading::Status::NotAFileOrAPipe;
        return result;
    }
    const CFile file(std::fopen(utf8Path.c_str(), "rb"));
    if (!file.get()) {
        result.status = FileReading::Status::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    // Whatever fread gives is passed on; only a call that gets nothing while the stream's error
    // flag is set counts as a failure, and a short read without one is the end.
    return ReadToEnd([&file](char *to, std::size_t room, std::string &why) -> std::ptrdiff_t {
        const std::size_t got = std::fread(to, 1, room, file.get());
        if (got == 0 && std::ferror(file.get())) {
            why = "read error";
            return -1;
        }
        return static_cast<std::ptrdiff_t>(got);
    });
}

std::optional<std::string> ReadSmallRegularFile(const std::string &utf8Path, std::size_t maxBytes)
{
    std::error_code error;
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    // file_size is reached only for a regular file. When it fails, it returns the all-ones value,
    // which exceeds maxBytes, and error is checked as well.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > maxBytes || error)
        return std::nullopt;
    const CFile file(std::fopen(utf8Path.c_str(), "rb"));
    if (!file.get())
        return std::nullopt;
    std::string bytes(maxBytes + 1, '\0');
    // A single fread for maxBytes + 1 bytes: getting more than maxBytes means the file grew after
    // its size was checked.
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) || got > maxBytes)
        return std::nullopt;
    bytes.resize(got);
    return bytes;
}

} // namespace velmorant
