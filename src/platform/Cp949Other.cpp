// No CP949 on systems without a file of their own here: ASCII stays, every other byte
// decodes as U+FFFD, and nothing is encoded.
#include "platform/Cp949Encoder.h"
#include "platform/Cp949Table.h"
#include "platform/SystemCp949.h"

namespace velmorant {

SystemCp949::SystemCp949() = default;
SystemCp949::~SystemCp949() = default;

bool SystemCp949::available() const
{
    return false;
}

char16_t SystemCp949::single(unsigned char) const
{
    return Cp949Table::Invalid;
}

char16_t SystemCp949::pair(unsigned char, unsigned char) const
{
    return Cp949Table::Invalid;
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
