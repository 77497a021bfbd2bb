// Hints to the system and the processor about memory the program is about to use. Each
// only saves waiting: where a system offers nothing of the kind, it does nothing.
#pragma once

#include <cstddef>

#if defined(_MSC_VER) && !defined(__clang__)
#include <xmmintrin.h>
#endif

namespace velmorant {

// The size of a huge page, where the system lays memory on them.
inline constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// Asks the system to lay the whole huge pages of the range on huge pages. False when it
// will not (then it does nothing more).
bool AdviseHugePages(void *address, std::size_t bytes);

// Asks the system to give the range its pages now, ready for writing, rather than one
// page at a time as they are first written. False when it will not.
bool PreparePagesForWriting(void *address, std::size_t bytes);

// Starts loading the cache line at `address` into the processor's caches.
inline void PrefetchForReading(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#elif defined(_MSC_VER)
    _mm_prefetch(static_cast<const char *>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

// Starts loading every cache line of the range.
inline void PrefetchRangeForReading(const void *address, std::size_t bytes)
{
    constexpr std::size_t CacheLine = 64;
    const char *const from = static_cast<const char *>(address);
    for (std::size_t at = 0; at < bytes; at += CacheLine)
        PrefetchForReading(from + at);
    if (bytes > 0)
        PrefetchForReading(from + bytes - 1);
}

} // namespace velmorant
