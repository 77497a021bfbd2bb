// CP949 from the system's code page 949: the converter the decoding table is built from,
// and the encoder.
#include "platform/Cp949Encoder.h"
#include "platform/Cp949Table.h"
#include "platform/SystemCp949.h"

#include <windows.h>

namespace velmorant {

namespace {

constexpr UINT KoreanCodePage = 949;

// The one UTF-16 unit that exactly these bytes make, or Invalid.
char16_t convert(const char *bytes, int size)
{
    wchar_t out[2] = {};
    // MB_ERR_INVALID_CHARS makes the call fail and return 0 on bytes the code page cannot map, so
    // those come out Invalid; a result of two units, a surrogate pair, is Invalid too.
    const int units =
        ::MultiByteToWideChar(KoreanCodePage, MB_ERR_INVALID_CHARS, bytes, size, out, 2);
    return units == 1 ? static_cast<char16_t>(out[0]) : Cp949Table::Invalid;
}

} // namespace

SystemCp949::SystemCp949() = default;
SystemCp949::~SystemCp949() = default;

bool SystemCp949::available() const
{
    return ::IsValidCodePage(KoreanCodePage);
}

char16_t SystemCp949::single(unsigned char byte) const
{
    // The code page's own lead-byte test answers first, because a lead byte alone is not a whole
    // character to convert.
    if (::IsDBCSLeadByteEx(KoreanCodePage, byte))
        return Cp949Table::Lead;
    const char bytes[1] = {char(byte)};
    return convert(bytes, 1);
}

char16_t SystemCp949::pair(unsigned char lead, unsigned char trail) const
{
    const char bytes[2] = {char(lead), char(trail)};
    return convert(bytes, 2);
}

Cp949Encoder::Cp949Encoder() = default;
Cp949Encoder::~Cp949Encoder() = default;

bool Cp949Encoder::available() const
{
    return ::IsValidCodePage(KoreanCodePage);
}

std::optional<std::string> Cp949Encoder::encode(std::u16string_view text)
{
    // Empty text gives an empty string without asking the system, even where CP949 is missing;
    // WideCharToMultiByte fails on a count of 0.
    if (text.empty())
        return std::string();
    if (!available())
        return std::nullopt;
    const auto *units = reinterpret_cast<const wchar_t *>(text.data());
    const int count = static_cast<int>(text.size());
    BOOL defaultUsed = FALSE;
    // The first call only measures. With WC_NO_BEST_FIT_CHARS, a character without an exact CP949
    // form gets the default character and sets defaultUsed, and then the whole text gives nothing.
    const int size = ::WideCharToMultiByte(KoreanCodePage, WC_NO_BEST_FIT_CHARS, units, count,
                                           nullptr, 0, nullptr, &defaultUsed);
    if (size <= 0 || defaultUsed)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(KoreanCodePage, WC_NO_BEST_FIT_CHARS, units, count, out.data(), size,
                          nullptr, nullptr);
    return out;
}

} // namespace velmorant
