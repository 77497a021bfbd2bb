#include "daylog/Utf8Validity.h"

#include "platform/ProcessorFeatures.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORANT_UTF8_SSSE3 1
#endif

namespace velmorant {

namespace {

#if defined(VELMORANT_UTF8_SSSE3)

// Sixteen (or thirty-two) bytes at a time by three table look-ups per byte pair, after Keiser and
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

using Table = std::array<std::uint8_t, 16>;

// By the high half of the first byte of a pair.
constexpr Table FirstHigh{bits::TooLong,
                          bits::TooLong,
                          bits::TooLong,
                          bits::TooLong,
                          bits::TooLong,
                          bits::TooLong,
                          bits::TooLong,
                          bits::TooLong,
                          bits::TwoContinuations,
                          bits::TwoContinuations,
                          bits::TwoContinuations,
                          bits::TwoContinuations,
                          bits::TooShort | bits::Overlong2,
                          bits::TooShort,
                          bits::TooShort | bits::Overlong3 | bits::Surrogate,
                          bits::TooShort | bits::TooLarge | bits::TooLarge1000 | bits::Overlong4};
// By the low half of the first byte.
constexpr std::uint8_t Large = bits::Carry | bits::TooLarge | bits::TooLarge1000;
constexpr Table FirstLow{bits::Carry | bits::Overlong3 | bits::Overlong2 | bits::Overlong4,
                         bits::Carry | bits::Overlong2,
                         bits::Carry,
                         bits::Carry,
                         bits::Carry | bits::TooLarge,
                         Large,
                         Large,
                         Large,
                         Large,
                         Large,
                         Large,
                         Large,
                         Large,
                         Large | bits::Surrogate,
                         Large,
                         Large};
// By the high half of the second byte.
constexpr std::uint8_t Continuation = bits::TooLong | bits::Overlong2 | bits::TwoContinuations;
constexpr Table SecondHigh{bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           Continuation | bits::Overlong3 | bits::TooLarge1000 | bits::Overlong4,
                           Continuation | bits::Overlong3 | bits::TooLarge,
                           Continuation | bits::Surrogate | bits::TooLarge,
                           Continuation | bits::Surrogate | bits::TooLarge,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort,
                           bits::TooShort};
// The lowest lead bytes whose sequence runs on past a block's end from its last three
// places: a block ending in one continues into the next block.
constexpr std::uint8_t OpenFromThirdLast = 0xF0 - 1;
constexpr std::uint8_t OpenFromSecondLast = 0xE0 - 1;
constexpr std::uint8_t OpenFromLast = 0xC0 - 1;

__attribute__((target("ssse3"))) inline __m128i load(const Table &table)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(table.data()));
}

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
    if (_mm_movemask_epi8(input) == 0) { // ASCII only: a sequence cut short, if any
        error = _mm_or_si128(error, incomplete);
        incomplete = _mm_setzero_si128();
        previous = input;
        return;
    }
    const __m128i prev1 = _mm_alignr_epi8(input, previous, 15);
    const __m128i special = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(load(FirstHigh), highNibbles(prev1)),
                      _mm_shuffle_epi8(load(FirstLow), _mm_and_si128(prev1, _mm_set1_epi8(0x0F)))),
        _mm_shuffle_epi8(load(SecondHigh), highNibbles(input)));
    // Bytes that must be the second or third continuation of a three- or four-byte
    // sequence: exactly those may follow a continuation byte.
    const __m128i prev2 = _mm_alignr_epi8(input, previous, 14);
    const __m128i prev3 = _mm_alignr_epi8(input, previous, 13);
    const __m128i thirdByte = _mm_subs_epu8(prev2, _mm_set1_epi8(char(0xE0 - 0x80)));
    const __m128i fourthByte = _mm_subs_epu8(prev3, _mm_set1_epi8(char(0xF0 - 0x80)));
    const __m128i mustContinue =
        _mm_and_si128(_mm_or_si128(thirdByte, fourthByte), _mm_set1_epi8(char(0x80)));
    error = _mm_or_si128(error, _mm_xor_si128(mustContinue, special));
    const __m128i incompleteAbove =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(OpenFromThirdLast),
                      char(OpenFromSecondLast), char(OpenFromLast));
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

// The same thirty-two bytes at a time: each half of a register looks its bytes up in the
// same tables, and the bytes before a block's first ones come from both halves.
__attribute__((target("avx2"))) inline __m256i load2(const Table &table)
{
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(table.data())));
}

__attribute__((target("avx2"))) inline __m256i highNibbles2(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

struct Avx2Checker
{
    __m256i error;
    __m256i previous;
    __m256i incomplete;

    __attribute__((target("avx2"))) void check(__m256i input);
    __attribute__((target("avx2"))) bool failed() const
    {
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(error, _mm256_setzero_si256())) != -1;
    }
};

__attribute__((target("avx2"))) inline void Avx2Checker::check(__m256i input)
{
    if (_mm256_movemask_epi8(input) == 0) { // ASCII only: a sequence cut short, if any
        error = _mm256_or_si256(error, incomplete);
        incomplete = _mm256_setzero_si256();
        previous = input;
        return;
    }
    // The previous block's second half with this block's first half, so that the bytes
    // before each byte can be taken from one register pair per half.
    const __m256i before = _mm256_permute2x128_si256(previous, input, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(input, before, 15);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(load2(FirstHigh), highNibbles2(prev1)),
            _mm256_shuffle_epi8(load2(FirstLow), _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(load2(SecondHigh), highNibbles2(input)));
    const __m256i prev2 = _mm256_alignr_epi8(input, before, 14);
    const __m256i prev3 = _mm256_alignr_epi8(input, before, 13);
    const __m256i thirdByte = _mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourthByte = _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_or_si256(thirdByte, fourthByte), _mm256_set1_epi8(char(0x80)));
    error = _mm256_or_si256(error, _mm256_xor_si256(mustContinue, special));
    const __m256i incompleteAbove =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(OpenFromThirdLast),
                         char(OpenFromSecondLast), char(OpenFromLast));
    incomplete = _mm256_subs_epu8(input, incompleteAbove);
    previous = input;
}

__attribute__((target("avx2"))) bool isValidUtf8Avx2(const unsigned char *data, std::size_t size)
{
    Avx2Checker checker{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        for (std::size_t k = 0; k < 64; k += 32)
            checker.check(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i + k)));
        if (checker.failed())
            return false; // a text in another encoding fails within its first bytes
    }
    for (; i + 32 <= size; i += 32)
        checker.check(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i)));
    if (i < size) {
        // The rest padded with ASCII zeros, which end any sequence left open.
        alignas(32) unsigned char last[32] = {};
        std::memcpy(last, data + i, size - i);
        checker.check(_mm256_load_si256(reinterpret_cast<const __m256i *>(last)));
    }
    checker.error = _mm256_or_si256(checker.error, checker.incomplete);
    return !checker.failed();
}

#endif

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
#if defined(VELMORANT_UTF8_SSSE3)
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto size = static_cast<std::size_t>(bytes.size());
    static const bool avx2 = ProcessorHasAvx2();
    if (avx2)
        return isValidUtf8Avx2(data, size);
    static const bool ssse3 = ProcessorHasSsse3();
    if (ssse3)
        return isValidUtf8Ssse3(data, size);
#endif
    return bytes.isValidUtf8();
}

} // namespace velmorant
