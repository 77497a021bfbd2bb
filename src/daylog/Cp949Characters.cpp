#include "daylog/Cp949Characters.h"

#include "platform/Cp949Table.h"

#include <cstdint>
#include <vector>

namespace velmorant {

namespace {

// Every character of the Basic Multilingual Plane (CP949 has no other) with its bytes.
class Cp949Reverse
{
public:
    static const Cp949Reverse &instance()
    {
        static const Cp949Reverse reverse;
        return reverse;
    }

    std::optional<QByteArray> bytesOf(char32_t c) const
    {
        if (c >= m_entries.size())
            return std::nullopt;
        const Entry &entry = m_entries[c];
        if (entry.length == 0 || entry.length == Ambiguous)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char *>(entry.bytes), entry.length);
    }

    bool has(char32_t c) const { return c < m_entries.size() && m_entries[c].length != 0; }

private:
    static constexpr std::uint8_t Ambiguous = 0xFF;

    struct Entry
    {
        std::uint8_t bytes[2] = {};
        std::uint8_t length = 0; // 0: no bytes decode to it
    };

    Cp949Reverse()
    {
        const Cp949Table &table = Cp949Table::instance();
        const auto add = [&](char16_t c, std::uint8_t first, std::uint8_t second,
                             std::uint8_t length) {
            Entry &entry = m_entries[c];
            entry.length = entry.length == 0 ? length : Ambiguous;
            entry.bytes[0] = first;
            entry.bytes[1] = second;
        };
        for (int b = 0; b < 256; ++b) {
            const char16_t single = table.single(static_cast<unsigned char>(b));
            if (single == Cp949Table::Lead) {
                for (int trail = 0; trail < 256; ++trail) {
                    const char16_t pair = table.pair(static_cast<unsigned char>(b),
                                                     static_cast<unsigned char>(trail));
                    if (pair != Cp949Table::Invalid)
                        add(pair, static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(trail),
                            2);
                }
            } else if (single != Cp949Table::Invalid) {
                add(single, static_cast<std::uint8_t>(b), 0, 1);
            }
        }
        // What the decoder writes for bytes that start no character can stand for any of them.
        m_entries[0xFFFD].length = Ambiguous;
    }

    std::vector<Entry> m_entries = std::vector<Entry>(0x10000);
};

} // namespace

std::optional<QByteArray> Cp949BytesOf(char32_t c)
{
    return Cp949Reverse::instance().bytesOf(c);
}

bool Cp949HasCharacter(char32_t c)
{
    return Cp949Reverse::instance().has(c);
}

bool Cp949CharacterStartsAt(const unsigned char *from, const unsigned char *at)
{
    const Cp949Table &table = Cp949Table::instance();
    // Back over the bytes that can start a pair: the byte before them ends a character, whether
    // on its own or as a second byte.
    const unsigned char *start = at;
    while (start > from && table.single(start[-1]) == Cp949Table::Lead)
        --start;
    // Then forward as the decoder reads.
    while (start < at) {
        const bool pair = table.single(*start) == Cp949Table::Lead &&
                          table.pair(start[0], start[1]) != Cp949Table::Invalid;
        start += pair ? 2 : 1;
    }
    return start == at;
}

} // namespace velmorant
