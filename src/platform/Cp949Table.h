// CP949, the Korean ANSI code page, as lookup tables built once from the system's own
// mapping: a large log then costs one look-up per character rather than a call into the
// system's converter for each.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace velmorant {

class Cp949Table
{
public:
    static constexpr char16_t Invalid = 0xFFFF; // no character (a noncharacter, never mapped)
    static constexpr char16_t Lead = 0xFFFE;    // the first byte of a two-byte character

    // The table of this system's CP949, built on first use. Where the system has no
    // CP949, every byte past ASCII is Invalid.
    static const Cp949Table &instance()
    {
        static const Cp949Table table;
        return table;
    }

    // What one byte is on its own: a character, Lead or Invalid.
    char16_t single(unsigned char byte) const { return m_single[byte]; }
    // The character of a lead byte and the byte after it, or Invalid.
    char16_t pair(unsigned char lead, unsigned char trail) const
    {
        return m_pairs[static_cast<std::size_t>(lead) * 256 + trail];
    }

private:
    // Fills the tables from the system's converter (SystemCp949).
    Cp949Table();

    std::array<char16_t, 256> m_single{};
    std::vector<char16_t> m_pairs = std::vector<char16_t>(256 * 256, Invalid);
};

} // namespace velmorant
