/*
 * Cuts a text into tokens. TokenReader::next resumes at its saved position, skips blanks, then
 * returns either a plain run up to the next blank or a quoted run, while CutTokens drains a reader
 * into owned strings.
 */
#include "logrecords/Tokens.h"

namespace velmorant {

std::optional<QStringView> TokenReader::next()
{
    const qsizetype size = m_text.size();
    while (m_pos < size && IsTokenBlank(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= size)
        return std::nullopt;

    if (m_text[m_pos] != u'"') {
        const qsizetype start = m_pos;
        while (m_pos < size && !IsTokenBlank(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

    // Quoted token: most have no doubled quote and come back as a view.
    const qsizetype start = ++m_pos;
    while (m_pos < size) {
        if (m_text[m_pos] == u'"') {
            if (m_pos + 1 < size && m_text[m_pos + 1] == u'"')
                break; // a doubled quote: unescape below
            const QStringView token = m_text.sliced(start, m_pos - start);
            ++m_pos; // past the closing quote
            return token;
        }
        ++m_pos;
    }
    if (m_pos >= size) // left open: the rest of the text
        return m_text.sliced(start);

    // The part before the first doubled quote seeds m_unquoted, and the loop below unescapes the
    // rest. For example, "a""b" gives a"b. Each call overwrites m_unquoted, so a view returned
    // earlier goes stale.
    m_unquoted = m_text.sliced(start, m_pos - start).toString();
    while (m_pos < size) {
        const QChar c = m_text[m_pos];
        if (c == u'"') {
            if (m_pos + 1 < size && m_text[m_pos + 1] == u'"') {
                m_unquoted.append(u'"');
                m_pos += 2;
                continue;
            }
            ++m_pos;
            return QStringView(m_unquoted);
        }
        m_unquoted.append(c);
        ++m_pos;
    }
    // An open quote that holds doubled quotes returns the unescaped rest of the text.
    return QStringView(m_unquoted);
}

QStringList CutTokens(QStringView text)
{
    QStringList tokens;
    TokenReader reader(text);
    // Each view is copied before the next call, because the next call may overwrite the view's
    // characters.
    while (const std::optional<QStringView> token = reader.next())
        tokens.append(token->toString());
    return tokens;
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code point 0 counts as blank here, unlike in IsTokenBlank.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace velmorant
