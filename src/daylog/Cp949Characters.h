// CP949 text read as characters where a search needs it: the bytes of a character, and where
// characters start, both by the table the day log is decoded with (Cp949Table).
#pragma once

#include <QByteArray>
#include <optional>

namespace velmorant {

// The one or two bytes that decode to the character, or nothing when none do or when more than
// one sequence does (a search for one of them would miss the others).
std::optional<QByteArray> Cp949BytesOf(char32_t c);
// Whether decoded CP949 text can hold the character at all (U+FFFD stands for bytes that start
// no character).
bool Cp949HasCharacter(char32_t c);

// Whether a character of CP949 text starts at `at`, reading from `from`, where one starts (a
// line's start): a byte found there may be the second byte of a character, which looks like an
// ASCII letter or like the first byte of another character.
bool Cp949CharacterStartsAt(const unsigned char *from, const unsigned char *at);

} // namespace velmorant
