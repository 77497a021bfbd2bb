#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace velmorant {

// True for the characters that separate tokens: blanks and control characters,
// code points 1 to 32.
constexpr bool IsTokenBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads the tokens of a text one at a time. Tokens are cut at every run of blanks
// and control characters; runs at either end give no token. A token that begins
// with a double quote runs to its closing quote, a doubled quote inside standing
// for one quote, and is taken without its quotes; a quote left open runs to the end
// of the text, and whatever follows a closing quote starts the next token.
//
// Reading stops as soon as the caller has what it needs, so asking for the first
// two tokens of a long line costs no more than reading those two.
class TokenReader
{
public:
    explicit TokenReader(QStringView text) : m_text(text) {}

    // The next token, or nothing when the text is used up. The view points into the
    // text, or into this reader for a quoted token with doubled quotes; it stays valid
    // until the next call.
    std::optional<QStringView> next();

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    QString m_unquoted;
};

// All tokens of a text, by the rules of TokenReader.
QStringList CutTokens(QStringView text);

// The text without blanks and control characters (code points 0 to 32) at either end.
QStringView TrimBlanks(QStringView text);

} // namespace velmorant
