// Large buffers and memory hints on systems without a file of their own here: zeroed memory
// from the C library, and no hints.
#include "platform/LargeBuffer.h"
#include "platform/MemoryHints.h"

#include <cstdlib>
#include <new>

namespace velmorant {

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
    m_mapping = std::calloc(bytes, 1);
    if (!m_mapping)
        throw std::bad_alloc();
    m_mappingSize = bytes;
    m_data = static_cast<char *>(m_mapping);
}

// The memory stays: giving back the tail of a block is not the C library's to offer.
void LargeBuffer::shrink(std::size_t bytes)
{
    if (bytes < m_size)
        m_size = bytes;
}

void LargeBuffer::release()
{
    std::free(m_mapping);
    m_mapping = nullptr;
    m_data = nullptr;
    m_size = m_mappingSize = 0;
}

} // namespace velmorant
