// No CP949 on systems without a file of their own here: ASCII stays, every other byte
// decodes as U+FFFD.
#include "platform/Cp949Encoder.h"
#include "platform/Cp949Table.h"

namespace velmorant {

Cp949Table::Cp949Table()
{
    for (int b = 0; b < 256; ++b)
        m_single[static_cast<std::size_t>(b)] = b < 0x80 ? char16_t(b) : Invalid;
}

Cp949Encoder::Cp949Encoder() = default;
Cp949Encoder::~Cp949Encoder() = default;

bool Cp949Encoder::available() const
{
    return false;
}

std::optional<std::string> Cp949Encoder::encode(std::u16string_view)
{
    return std::nullopt;
}

} // namespace velmorant
