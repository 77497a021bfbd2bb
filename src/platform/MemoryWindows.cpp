// Large buffers and memory hints on Windows: committed virtual memory, zeroed by the system
// and given physical pages as they are first written. Large pages need a privilege that a
// viewer's user does not hold, so the hints do nothing here.
#include "platform/LargeBuffer.h"
#include "platform/MemoryHints.h"

#include <cstdint>
#include <new>
#include <windows.h>

namespace velmorant {

namespace {

constexpr std::uintptr_t SmallPage = 4096;

} // namespace

bool AdviseHugePages(void *, std::size_t)
{
    return false;
}

bool PreparePagesForWriting(void *, std::size_t)
{
    return false;
}

LargeBuffer::LargeBuffer(std::size_t bytes) : m_size(bytes)
{
    if (bytes == 0)
        return;
    m_mapping = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!m_mapping)
        throw std::bad_alloc();
    m_mappingSize = bytes;
    m_data = static_cast<char *>(m_mapping);
}

void LargeBuffer::shrink(std::size_t bytes)
{
    if (bytes >= m_size)
        return;
    m_size = bytes;
    // A reservation is given back only whole: the pages past the kept ones are decommitted.
    const auto start = reinterpret_cast<std::uintptr_t>(m_mapping);
    const std::uintptr_t end = start + m_mappingSize;
    const std::uintptr_t keep = (start + bytes + SmallPage - 1) / SmallPage * SmallPage;
    if (keep <= start || keep >= end)
        return;
    ::VirtualFree(reinterpret_cast<void *>(keep), end - keep, MEM_DECOMMIT);
}

void LargeBuffer::release()
{
    if (m_mapping)
        ::VirtualFree(m_mapping, 0, MEM_RELEASE);
    m_mapping = nullptr;
    m_data = nullptr;
    m_size = m_mappingSize = 0;
}

} // namespace velmorant
