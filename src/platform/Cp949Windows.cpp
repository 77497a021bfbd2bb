// CP949 from the system's code page 949: the decoding table asked once for every byte and
// every pair of a lead byte, and the encoder.
#include "platform/Cp949Encoder.h"
#include "platform/Cp949Table.h"

#include <windows.h>

namespace velmorant {

namespace {

constexpr UINT KoreanCodePage = 949;

// The one UTF-16 unit that exactly these bytes make, or Invalid.
char16_t convert(const char *bytes, int size)
{
    wchar_t out[2] = {};
    const int units =
        ::MultiByteToWideChar(KoreanCodePage, MB_ERR_INVALID_CHARS, bytes, size, out, 2);
    return units == 1 ? static_cast<char16_t>(out[0]) : Cp949Table::Invalid;
}

} // namespace

Cp949Table::Cp949Table()
{
    for (int b = 0; b < 256; ++b)
        m_single[static_cast<std::size_t>(b)] = b < 0x80 ? char16_t(b) : Invalid;

    if (!::IsValidCodePage(KoreanCodePage))
        return; // no CP949 here: everything past ASCII decodes as U+FFFD

    for (int b = 0x80; b < 256; ++b) {
        const char bytes[1] = {char(b)};
        m_single[static_cast<std::size_t>(b)] =
            ::IsDBCSLeadByteEx(KoreanCodePage, static_cast<BYTE>(b)) ? Lead : convert(bytes, 1);
    }
    for (int lead = 0x80; lead < 256; ++lead) {
        if (m_single[static_cast<std::size_t>(lead)] != Lead)
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            m_pairs[static_cast<std::size_t>(lead) * 256 + static_cast<std::size_t>(trail)] =
                convert(bytes, 2);
        }
    }
}

Cp949Encoder::Cp949Encoder() = default;
Cp949Encoder::~Cp949Encoder() = default;

bool Cp949Encoder::available() const
{
    return ::IsValidCodePage(KoreanCodePage);
}

std::optional<std::string> Cp949Encoder::encode(std::u16string_view text)
{
    if (text.empty())
        return std::string();
    if (!available())
        return std::nullopt;
    const auto *units = reinterpret_cast<const wchar_t *>(text.data());
    const int count = static_cast<int>(text.size());
    BOOL defaultUsed = FALSE;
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
