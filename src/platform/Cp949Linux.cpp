// CP949 from iconv: the decoding table asked once for every byte and every pair of a lead
// byte, and the encoder.
#include "platform/Cp949Encoder.h"
#include "platform/Cp949Table.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace velmorant {

namespace {

struct IconvDeleter
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// UTF-16 in the host's byte order, so a converted unit is read as it lies.
constexpr const char *Utf16OfThisHost =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The one UTF-16 unit that exactly these bytes make, or Invalid; `error` gets iconv's
// errno (EINVAL for bytes that only begin a character), or 0.
char16_t convert(iconv_t cd, const char *bytes, std::size_t size, int *error)
{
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

Cp949Table::Cp949Table()
{
    for (int b = 0; b < 256; ++b)
        m_single[static_cast<std::size_t>(b)] = b < 0x80 ? char16_t(b) : Invalid;

    iconv_t raw = iconv_open(Utf16OfThisHost, "CP949");
    if (raw == reinterpret_cast<iconv_t>(-1))
        return; // no CP949 here: everything past ASCII decodes as U+FFFD
    const std::unique_ptr<void, IconvDeleter> cd(raw);

    for (int b = 0x80; b < 256; ++b) {
        const char bytes[1] = {char(b)};
        int error = 0;
        const char16_t unit = convert(raw, bytes, 1, &error);
        m_single[static_cast<std::size_t>(b)] =
            unit != Invalid ? unit : (error == EINVAL ? Lead : Invalid);
    }
    for (int lead = 0x80; lead < 256; ++lead) {
        if (m_single[static_cast<std::size_t>(lead)] != Lead)
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            m_pairs[static_cast<std::size_t>(lead) * 256 + static_cast<std::size_t>(trail)] =
                convert(raw, bytes, 2, nullptr);
        }
    }
}

Cp949Encoder::Cp949Encoder()
{
    iconv_t cd = iconv_open("CP949", Utf16OfThisHost);
    if (cd != reinterpret_cast<iconv_t>(-1))
        m_converter = cd;
}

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
