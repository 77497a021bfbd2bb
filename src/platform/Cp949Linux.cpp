// CP949 from iconv: the converter the decoding table is built from, and the encoder.
#include "platform/Cp949Encoder.h"
#include "platform/Cp949Table.h"
#include "platform/SystemCp949.h"

#include <bit>
#include <cerrno>
#include <iconv.h>

namespace velmorant {

namespace {

// UTF-16 in the host's byte order, so a converted unit is read as it lies.
constexpr const char *Utf16OfThisHost =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

iconv_t openConverter(const char *to, const char *from)
{
    const iconv_t cd = iconv_open(to, from);
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

// The one UTF-16 unit that exactly these bytes make, or Invalid; `error` gets iconv's
// errno (EINVAL for bytes that only begin a character), or 0.
char16_t convert(void *converter, const char *bytes, std::size_t size, int *error = nullptr)
{
    const auto cd = static_cast<iconv_t>(converter);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t out[2] = {};
    char *in = const_cast<char *>(bytes);
    std::size_t inLeft = size;
    char *outPtr = reinterpret_cast<char *>(out);
    std::size_t outLeft = sizeof(out);
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    if (error)
        *error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    const bool oneUnit = outLeft == sizeof(out) - sizeof(char16_t);
    return rc != static_cast<std::size_t>(-1) && inLeft == 0 && oneUnit ? out[0]
                                                                        : Cp949Table::Invalid;
}

} // namespace

SystemCp949::SystemCp949() : m_converter(openConverter(Utf16OfThisHost, "CP949")) {}

SystemCp949::~SystemCp949()
{
    if (m_converter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

bool SystemCp949::available() const
{
    return m_converter != nullptr;
}

char16_t SystemCp949::single(unsigned char byte) const
{
    const char bytes[1] = {char(byte)};
    int error = 0;
    const char16_t unit = convert(m_converter, bytes, 1, &error);
    return unit != Cp949Table::Invalid ? unit
                                       : (error == EINVAL ? Cp949Table::Lead : Cp949Table::Invalid);
}

char16_t SystemCp949::pair(unsigned char lead, unsigned char trail) const
{
    const char bytes[2] = {char(lead), char(trail)};
    return convert(m_converter, bytes, 2);
}

Cp949Encoder::Cp949Encoder() : m_converter(openConverter("CP949", Utf16OfThisHost)) {}

Cp949Encoder::~Cp949Encoder()
{
    if (m_converter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

bool Cp949Encoder::available() const
{
    return m_converter != nullptr;
}

std::optional<std::string> Cp949Encoder::encode(std::u16string_view text)
{
    if (!m_converter)
        return std::nullopt;
    const auto cd = static_cast<iconv_t>(m_converter);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 2, '\0'); // never more bytes than UTF-16 has
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace velmorant
