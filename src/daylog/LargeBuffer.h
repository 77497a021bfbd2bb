#pragma once

#include <cstddef>

namespace velmorant {

// Memory of its own for one large array, zeroed, laid on the system's huge pages where it
// offers them. A day log is read out of file order, stock by stock: on small pages nearly
// every line read then costs a walk of the page tables for its bytes and another for its
// line table entry, which takes longer than reading the line.
class LargeBuffer
{
public:
    LargeBuffer() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void release();

    void *m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    char *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace velmorant
