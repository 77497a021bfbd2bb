#include "daylog/Utf8Validity.h"

#include "platform/ProcessorFeatures.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORANT_UTF8_SSSE3 1
#endif

namespace velmorant {

namespace {

#if defined(VELMORANT_UTF8_SSSE3)

// Sixteen bytes at a time by three table look-ups per byte pair, after Keiser and
// Lemire, "Validating UTF-8 in less than one instruction per byte" (2021). Every error
// shows in the pair of a byte and the byte before it, except a lead byte's missing or
// surplus continuation bytes, which the bytes two and three back tell.
namespace bits {
constexpr std::uint8_t TooShort = 1 << 0;     // a lead byte not followed by a continuation
constexpr std::uint8_t TooLong = 1 << 1;      // a continuation byte after an ASCII byte
constexpr std::uint8_t Overlong3 = 1 << 2;    // E0 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;     // F4 90..BF, or a lead byte F5..FF
constexpr std::uint8_t Surrogate = 1 << 4;    // ED A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5;    // C0 or C1 as a lead byte
constexpr std::uint8_t TooLarge1000 = 1 << 6; // F5..FF followed by 80..8F
constexpr std::uint8_t Overlong4 = 1 << 6;    // F0 80..8F
constexpr std::uint8_t TwoContinuations = 1 << 7;
constexpr std::uint8_t Carry = TooShort | TooLong | TwoContinuations;
} // namespace bits

// clang-format off
__attribute__((target("ssse3"))) inline __m128i table(std::uint8_t v0, std::uint8_t v1,
    std::uint8_t v2, std::uint8_t v3, std::uint8_t v4, std::uint8_t v5, std::uint8_t v6,
    std::uint8_t v7, std::uint8_t v8, std::uint8_t v9, std::uint8_t v10, std::uint8_t v11,
    std::uint8_t v12, std::uint8_t v13, std::uint8_t v14, std::uint8_t v15)
{
    return _mm_setr_epi8(char(v0), char(v1), char(v2), char(v3), char(v4), char(v5), char(v6),
                         char(v7), char(v8), char(v9), char(v10), char(v11), char(v12),
                         char(v13), char(v14), char(v15));
}
// clang-format on

__attribute__((target("ssse3"))) inline __m128i highNibbles(__m128i v)
{
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
}

// The state carried from one block of sixteen bytes to the next.
struct Ssse3Checker
{
    __m128i error;
    __m128i previous;
    __m128i incomplete;

    __attribute__((target("ssse3"))) void check(__m128i input);
    __attribute__((target("ssse3"))) bool failed() const
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF;
    }
};

__attribute__((target("ssse3"))) inline void Ssse3Checker::check(__m128i input)
{
    using namespace bits;
    if (_mm_movemask_epi8(input) == 0) { // ASCII only: a sequence cut short, if any
        error = _mm_or_si128(error, incomplete);
        incomplete = _mm_setzero_si128();
        previous = input;
        return;
    }
    // By the high half of the first byte of a pair.
    const __m128i firstHigh = table(
        TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoContinuations,
        TwoContinuations, TwoContinuations, TwoContinuations, TooShort | Overlong2, TooShort,
        TooShort | Overlong3 | Surrogate, TooShort | TooLarge | TooLarge1000 | Overlong4);
    // By the low half of the first byte.
    const __m128i firstLow =
        table(Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
              Carry | TooLarge, Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
              Carry | TooLarge | TooLarge1000 | Surrogate, Carry | TooLarge | TooLarge1000,
              Carry | TooLarge | TooLarge1000);
    // By the high half of the second byte.
    const __m128i secondHigh =
        table(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
              TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge1000 | Overlong4,
              TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge,
              TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge,
              TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge, TooShort, TooShort,
              TooShort, TooShort);
    // A block ending in a lead byte whose sequence runs on into the next block.
    const __m128i incompleteAbove = table(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1);

    const __m128i prev1 = _mm_alignr_epi8(input, previous, 15);
    const __m128i special = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(firstHigh, highNibbles(prev1)),
                      _mm_shuffle_epi8(firstLow, _mm_and_si128(prev1, _mm_set1_epi8(0x0F)))),
        _mm_shuffle_epi8(secondHigh, highNibbles(input)));
    // Bytes that must be the second or third continuation of a three- or four-byte
    // sequence: exactly those may follow a continuation byte.
    const __m128i prev2 = _mm_alignr_epi8(input, previous, 14);
    const __m128i prev3 = _mm_alignr_epi8(input, previous, 13);
    const __m128i thirdByte = _mm_subs_epu8(prev2, _mm_set1_epi8(char(0xE0 - 0x80)));
    const __m128i fourthByte = _mm_subs_epu8(prev3, _mm_set1_epi8(char(0xF0 - 0x80)));
    const __m128i mustContinue =
        _mm_and_si128(_mm_or_si128(thirdByte, fourthByte), _mm_set1_epi8(char(0x80)));
    error = _mm_or_si128(error, _mm_xor_si128(mustContinue, special));
    incomplete = _mm_subs_epu8(input, incompleteAbove);
    previous = input;
}

__attribute__((target("ssse3"))) bool isValidUtf8Ssse3(const unsigned char *data, std::size_t size)
{
    Ssse3Checker checker{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        for (std::size_t k = 0; k < 64; k += 16)
            checker.check(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + k)));
        if (checker.failed())
            return false; // a text in another encoding fails within its first bytes
    }
    for (; i + 16 <= size; i += 16)
        checker.check(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)));
    if (i < size) {
        // The rest padded with ASCII zeros, which end any sequence left open.
        alignas(16) unsigned char last[16] = {};
        std::memcpy(last, data + i, size - i);
        checker.check(_mm_load_si128(reinterpret_cast<const __m128i *>(last)));
    }
    checker.error = _mm_or_si128(checker.error, checker.incomplete);
    return !checker.failed();
}

#endif

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
#if defined(VELMORANT_UTF8_SSSE3)
    static const bool ssse3 = ProcessorHasSsse3();
    if (ssse3)
        return isValidUtf8Ssse3(reinterpret_cast<const unsigned char *>(bytes.data()),
                                static_cast<std::size_t>(bytes.size()));
#endif
    return bytes.isValidUtf8();
}

} // namespace velmorant
