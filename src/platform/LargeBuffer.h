// Memory of its own for one large array. No Qt here: the core libraries and the Windows
// build of this folder use it alike.
#pragma once

#include <cstddef>

namespace velmorant {

// Memory of its own for one large array, zeroed, laid on the system's huge pages where it
// offers them. The replay reads a day log stock by stock, out of file order: on small
// pages nearly every line read would cost a walk of the page tables to find its entry in
// the table of lines.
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
    // Gives back the memory past the first `bytes`, for an array whose length was only
    // known once it was filled; the first `bytes` keep their content. Memory never
    // written costs nothing until then.
    void shrink(std::size_t bytes);

private:
    void release();

    void *m_mapping = nullptr; // what the system handed out, from which m_data is aligned
    std::size_t m_mappingSize = 0;
    char *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace velmorant
