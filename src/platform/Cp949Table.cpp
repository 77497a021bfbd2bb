/*
 * Fills the decoding tables once. ASCII maps to itself, every other single byte takes the system's
 * reading, and for each byte the system calls a lead byte, all 256 trail bytes are asked for their
 * character; pairs never asked stay Invalid.
 */
#include "platform/Cp949Table.h"

#include "platform/SystemCp949.h"

namespace velmorant {

Cp949Table::Cp949Table()
{
    for (int b = 0; b < 256; ++b)
        m_single[static_cast<std::size_t>(b)] = b < 0x80 ? char16_t(b) : Invalid;
    const SystemCp949 system;
    if (!system.available())
        return; // everything past ASCII decodes as U+FFFD
    for (int b = 0x80; b < 256; ++b)
        m_single[static_cast<std::size_t>(b)] = system.single(static_cast<unsigned char>(b));
    for (int lead = 0x80; lead < 256; ++lead) {
        if (m_single[static_cast<std::size_t>(lead)] != Lead)
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            m_pairs[static_cast<std::size_t>(lead) * 256 + static_cast<std::size_t>(trail)] =
                system.pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        }
    }
}

} // namespace velmorant
