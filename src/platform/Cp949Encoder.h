// Text into CP949, the Korean ANSI code page, by the system's own converter: for the tools
// and tests that write day logs as the engine does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmorant {

class Cp949Encoder
{
public:
    Cp949Encoder();
    ~Cp949Encoder();
    Cp949Encoder(const Cp949Encoder &) = delete;
    Cp949Encoder &operator=(const Cp949Encoder &) = delete;

    // Whether the system has CP949 at all.
    bool available() const;
    // The text's bytes, or nothing when a character has no CP949 form (or there is no CP949).
    std::optional<std::string> encode(std::u16string_view text);

private:
    void *m_converter = nullptr; // the system's, where it keeps one
};

} // namespace velmorant
