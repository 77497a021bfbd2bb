// No CP949 on systems without a file of their own here: ASCII stays, every other byte
// decodes as U+FFFD.
#include "platform/Cp949Table.h"

namespace velmorant {

Cp949Table::Cp949Table()
{
    for (int b = 0; b < 256; ++b)
        m_single[static_cast<std::size_t>(b)] = b < 0x80 ? char16_t(b) : Invalid;
}

} // namespace velmorant
