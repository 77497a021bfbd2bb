#include "daylog/BytePattern.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORANT_BYTE_PATTERN_SSE2 1
#endif

namespace velmorant {

void BytePattern::appendExact(QByteArrayView bytes)
{
    m_bytes.append(bytes.data(), static_cast<std::size_t>(bytes.size()));
    m_caseBits.append(static_cast<std::size_t>(bytes.size()), '\0');
}

void BytePattern::appendEitherCase(char letter)
{
    // Lower case is upper case with 0x20 set: OR-ing it into a byte of the text makes both
    // cases alike, and no other byte.
    m_bytes.push_back(static_cast<char>(letter | 0x20));
    m_caseBits.push_back('\x20');
}

void BytePattern::chooseAnchors(const std::array<std::uint32_t, 256> &counts)
{
    const auto countAt = [&](std::size_t i) {
        const auto byte = static_cast<unsigned char>(m_bytes[i]);
        // A letter of either case is as frequent as both its cases.
        return static_cast<std::uint64_t>(counts[byte]) +
               (m_caseBits[i] != 0 ? counts[byte & ~0x20u] : 0);
    };
    const auto rarest = [&](std::size_t other) {
        std::size_t best = std::string::npos;
        for (std::size_t i = 0; i < m_bytes.size(); ++i) {
            if (i != other && (best == std::string::npos || countAt(i) < countAt(best)))
                best = i;
        }
        return best;
    };
    if (m_bytes.empty())
        return;
    m_firstAnchor = rarest(std::string::npos);
    m_secondAnchor = m_bytes.size() > 1 ? rarest(m_firstAnchor) : m_firstAnchor;
}

const char *BytePattern::find(const char *from, const char *end) const
{
    const std::size_t n = m_bytes.size();
    if (n == 0 || end - from < static_cast<std::ptrdiff_t>(n))
        return nullptr;
    const char *const last = end - n; // the last place the pattern can start
    const char *at = from;
#if defined(VELMORANT_BYTE_PATTERN_SSE2)
    // Sixteen places at a time: only where both anchor bytes fit is the whole pattern compared.
    const std::size_t a = m_firstAnchor;
    const std::size_t b = m_secondAnchor == std::string::npos ? n - 1 : m_secondAnchor;
    const __m128i aByte = _mm_set1_epi8(m_bytes[a]);
    const __m128i aCase = _mm_set1_epi8(m_caseBits[a]);
    const __m128i bByte = _mm_set1_epi8(m_bytes[b]);
    const __m128i bCase = _mm_set1_epi8(m_caseBits[b]);
    for (; last - at >= 15; at += 16) {
        const __m128i atA =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + a)), aCase);
        const __m128i atB =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + b)), bCase);
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(atA, aByte), _mm_cmpeq_epi8(atB, bByte))));
        while (mask != 0) {
            const char *const candidate = at + std::countr_zero(mask);
            if (standsAt(candidate))
                return candidate;
            mask &= mask - 1;
        }
    }
#endif
    for (; at <= last; ++at) {
        if (standsAt(at))
            return at;
    }
    return nullptr;
}

} // namespace velmorant
