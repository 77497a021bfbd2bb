// What the processor the program runs on can do beyond what it was compiled for, asked of
// the compiler's own probe.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace velmorant {

// Whether an x86 processor has SSSE3; false on any other.
inline bool ProcessorHasSsse3()
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("ssse3");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int registers[4] = {};
    __cpuid(registers, 1);
    return (registers[2] & (1 << 9)) != 0; // ECX bit 9
#else
    return false;
#endif
}

// Whether an x86 processor has AVX2, and the system keeps its registers; false on any other.
inline bool ProcessorHasAvx2()
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("avx2");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int registers[4] = {};
    __cpuid(registers, 1);
    const bool osSaves = (registers[2] & (1 << 27)) != 0; // ECX bit 27: OSXSAVE
    const bool avx = (registers[2] & (1 << 28)) != 0;     // ECX bit 28
    if (!osSaves || !avx || (_xgetbv(0) & 0x6) != 0x6)    // XMM and YMM state kept
        return false;
    __cpuidex(registers, 7, 0);
    return (registers[1] & (1 << 5)) != 0; // EBX bit 5
#else
    return false;
#endif
}

} // namespace velmorant
