/*
 * ReadToEnd pulls a stream of unknown length into one heap block and hands it out as shared
 * FileBytes. HeapBytes holds the block and its capacity. The loop reads into end() up to room(),
 * counts each read with grew(), and calls done() only after the read that gives 0, so the data
 * pointer is set once the block no longer moves.
 */
#include "platform/ReadToEnd.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace velmorant {

namespace {

// Memory from the C library, which can grow a large block where it lies.
class HeapBytes final : public FileBytes
{
public:
    HeapBytes() = default;
    // The block is freed when the last shared owner of the result lets it go.
    ~HeapBytes() override { std::free(m_block); }

    // Room for at least `bytes`; throws std::bad_alloc.
    void reserve(std::size_t bytes)
    {
        if (bytes <= m_capacity)
            return;
        void *grown = std::realloc(m_block, bytes);
        if (!grown)
            throw std::bad_alloc();
        m_block = static_cast<char *>(grown);
        m_capacity = bytes;
    }
    char *end() { return m_block + m_size; }
    std::size_t room() const { return m_capacity - m_size; }
    void grew(std::size_t bytes) { m_size += bytes; }
    void done()
    {
        if (m_block)
            m_data = m_block;
    }

private:
    char *m_block = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace

FileReading ReadToEnd(const ReadSome &read)
{
    constexpr std::size_t Chunk = std::size_t(1) << 20;
    auto bytes = std::make_shared<HeapBytes>();
    FileReading result;
    try {
        for (;;) {
            // The capacity grows by half itself, at least by a mebibyte, whenever less than a
            // mebibyte is left: 0 to 1 MiB, then 2, 3 and 4.5 MiB as each fills.
            if (bytes->room() < Chunk)
                bytes->reserve(bytes->size() + bytes->room() +
                               std::max(Chunk, (bytes->size() + bytes->room()) / 2));
            // A read may fill less than the room; a failure returns at once with the reason the
            // read left in result.error, and the block is dropped.
            const std::ptrdiff_t got = read(bytes->end(), bytes->room(), result.error);
            if (got < 0) {
                result.status = FileReading::Status::Failed;
                return result;
            }
            if (got == 0)
                break;
            bytes->grew(static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc &) {
        // The size read before memory ran out is still reported, though no bytes go with it.
        result.status = FileReading::Status::OutOfMemory;
        result.size = bytes->size();
        return result;
    }
    bytes->done();
    result.size = bytes->size();
    result.bytes = std::move(bytes);
    return result;
}

} // namespace velmorant
