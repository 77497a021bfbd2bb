// Large buffers and memory hints on Linux: anonymous mappings, transparent huge pages and
// pages populated ahead of a writer.
#include "platform/LargeBuffer.h"
#include "platform/MemoryHints.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace velmorant {

namespace {

constexpr std::size_t SmallPage = 4096;
// Linux 5.14; older kernels refuse it, and the pages then come as they are first written.
constexpr int PopulateWrite = 23; // MADV_POPULATE_WRITE

} // namespace

bool AdviseHugePages(void *address, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    return ::madvise(address, bytes, MADV_HUGEPAGE) == 0;
#else
    (void)address;
    (void)bytes;
    return false;
#endif
}

bool PreparePagesForWriting(void *address, std::size_t bytes)
{
    return ::madvise(address, bytes, PopulateWrite) == 0;
}

LargeBuffer::LargeBuffer(std::size_t bytes) : m_size(bytes)
{
    if (bytes == 0)
        return;
    // Smaller arrays fit the page tables' caches anyway; a larger one starts on a huge
    // page boundary so that all of it can lie on huge pages.
    const bool huge = bytes >= HugePageBytes;
    const std::size_t hugeBytes = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    m_mappingSize = huge ? hugeBytes + HugePageBytes : bytes;
    m_mapping = ::mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m_mapping == MAP_FAILED) {
        m_mapping = nullptr;
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(m_mapping);
    const std::uintptr_t aligned =
        huge ? (start + HugePageBytes - 1) / HugePageBytes * HugePageBytes : start;
    m_data = reinterpret_cast<char *>(aligned);
    if (huge)
        AdviseHugePages(m_data, hugeBytes);
}

void LargeBuffer::shrink(std::size_t bytes)
{
    if (bytes >= m_size)
        return;
    m_size = bytes;
    // Whole pages only, of the size the array lies on.
    const std::uintptr_t page = m_size >= HugePageBytes ? HugePageBytes : SmallPage;
    const auto start = reinterpret_cast<std::uintptr_t>(m_mapping);
    const std::uintptr_t end = start + m_mappingSize;
    const std::uintptr_t keep =
        (reinterpret_cast<std::uintptr_t>(m_data) + bytes + page - 1) / page * page;
    if (keep <= start || keep >= end)
        return;
    if (::munmap(reinterpret_cast<void *>(keep), end - keep) == 0)
        m_mappingSize = keep - start;
}

void LargeBuffer::release()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_data = nullptr;
    m_size = m_mappingSize = 0;
}

} // namespace velmorant
