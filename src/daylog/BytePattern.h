// A run of bytes to find in a large text, each byte exact or, for an ASCII letter, of either
// case: a search goes through the whole day's bytes at once rather than line by line.
#pragma once

#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmorant {

class BytePattern
{
public:
    void appendExact(QByteArrayView bytes);
    // An ASCII letter, matched in either case.
    void appendEitherCase(char letter);

    // Picks the two bytes of the pattern that a first look compares, by how often each byte
    // stands in text like the one searched (`counts`, by byte value): the rarer they are, the
    // fewer places are compared whole. Without it, the first and the last byte.
    void chooseAnchors(const std::array<std::uint32_t, 256> &counts);

    bool isEmpty() const { return m_bytes.empty(); }
    std::size_t size() const { return m_bytes.size(); }

    // The first place at or after `from` where the pattern stands wholly before `end`, or
    // nullptr.
    const char *find(const char *from, const char *end) const;
    // Whether the pattern stands at `at` (which has size() bytes).
    bool standsAt(const char *at) const
    {
        for (std::size_t i = 0; i < m_bytes.size(); ++i) {
            if ((at[i] | m_caseBits[i]) != m_bytes[i])
                return false;
        }
        return true;
    }

private:
    std::string m_bytes;    // letters of either case in lower case
    std::string m_caseBits; // 0x20 where a letter of either case stands, else 0
    std::size_t m_firstAnchor = 0;
    std::size_t m_secondAnchor = std::string::npos; // npos: the last byte
};

} // namespace velmorant
