/*
 * Owns one anonymous private mapping whose pages start zeroed. An array of at least 2 MiB gets one
 * spare huge page so that its start can be rounded up to a huge page boundary, and is then advised
 * onto huge pages. shrink later unmaps whole pages past the array's new end. Moves hand the
 * mapping over, and release unmaps it and empties every field.
 */
#include "daylog/LargeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace velmorant {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) : m_size(bytes)
{
    if (bytes == 0)
        return;
    // Smaller arrays fit the page tables' caches anyway; a larger one starts on a huge
    // page boundary so that all of it can lie on huge pages.
    const bool huge = bytes >= HugePage;
    const std::size_t hugeBytes = (bytes + HugePage - 1) / HugePage * HugePage;
    // For 3 MiB, hugeBytes is 4 MiB and the mapping is 6 MiB, so the rounded-up start still leaves
    // 4 MiB inside the mapping.
    m_mappingSize = huge ? hugeBytes + HugePage : bytes;
    m_mapping = ::mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m_mapping == MAP_FAILED) {
        m_mapping = nullptr;
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(m_mapping);
    // Rounding moves the start forward by less than one huge page, which the spare page covers.
    const std::uintptr_t aligned = huge ? (start + HugePage - 1) / HugePage * HugePage : start;
    m_data = reinterpret_cast<char *>(aligned);
#if defined(MADV_HUGEPAGE)
    if (huge)
        ::madvise(m_data, hugeBytes, MADV_HUGEPAGE);
#endif
}

void LargeBuffer::shrink(std::size_t bytes)
{
    if (bytes >= m_size)
        return;
    m_size = bytes;
    // Whole pages only, of the size the array lies on.
    const std::uintptr_t page = m_size >= HugePage ? HugePage : 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(m_mapping);
    const std::uintptr_t end = start + m_mappingSize;
    // With the data on a huge page boundary and 3 MiB kept, keep lies 4 MiB past the data.
    const std::uintptr_t keep =
        (reinterpret_cast<std::uintptr_t>(m_data) + bytes + page - 1) / page * page;
    if (keep <= start || keep >= end)
        return;
    if (::munmap(reinterpret_cast<void *>(keep), end - keep) == 0)
        m_mappingSize = keep - start;
}

LargeBuffer::~LargeBuffer()
{
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_mappingSize(std::exchange(other.m_mappingSize, 0)),
      m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingSize = std::exchange(other.m_mappingSize, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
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
