#include "daylog/RequiredLiteral.h"

#include <optional>
#include <vector>

namespace velmorant {

namespace {

bool isAsciiAlphanumeric(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Reads a pattern from left to right at its top level. Every step that meets something it does
// not follow gives up (`failed`), which gives no literal: missing one only costs speed, while a
// literal the pattern does not promise would lose matches.
class PatternReader
{
public:
    explicit PatternReader(QStringView pattern) : m_p(pattern) {}

    RequiredText read()
    {
        while (!m_failed && m_at < m_p.size()) {
            const char16_t c = m_p[m_at].unicode();
            switch (c) {
            case u'\\':
                readEscape();
                break;
            case u'[':
                endRun();
                skipClass();
                skipQuantifier();
                break;
            case u'(':
                endRun();
                skipGroup();
                skipQuantifier();
                break;
            case u'|': // alternatives at the top: no text is in every match
                return {};
            case u')':
                m_failed = true;
                break;
            case u'.':
            case u'^':
            case u'$':
                endRun();
                ++m_at;
                skipQuantifier();
                break;
            case u'*':
            case u'+':
            case u'?':
            case u'{':
            case u'}':
            case u']':
                // A quantifier after an item already passed by, or a brace or bracket that
                // stands for itself: none of it is promised.
                endRun();
                if (!skipQuantifier())
                    ++m_at;
                break;
            default:
                literal(m_at, QChar::isHighSurrogate(c) && m_at + 1 < m_p.size() ? 2 : 1, m_at);
                break;
            }
        }
        endRun();
        if (m_failed)
            return {};
        QString longest;
        for (const QString &run : m_runs) {
            if (run.size() > longest.size())
                longest = run;
        }
        // A match is tried from where its first item stands, and what it looks back at lies
        // within it, unless the pattern looks behind.
        const bool looksBehind =
            m_p.contains(u"(?<=") || m_p.contains(u"(?<!") || m_p.contains(u"(*");
        if (m_leading && !looksBehind && m_runs.front().size() * 2 > longest.size())
            return {m_runs.front(), true};
        return {longest, false};
    }

private:
    // A plain character of `units` units at `at`; a quantifier after it decides whether it is
    // promised.
    void literal(qsizetype at, qsizetype units, qsizetype itemStart)
    {
        m_at = at + units;
        const std::optional<int> least = quantifierMinimum();
        const auto take = [&] {
            if (itemStart == 0)
                m_leading = true; // the pattern's first item starts the run
            m_run += m_p.sliced(at, units);
        };
        if (!least) {
            take();
            return;
        }
        if (*least > 0)
            take(); // once at least, and what follows need not touch it
        endRun();
        skipQuantifier();
    }

    void readEscape()
    {
        if (m_at + 1 >= m_p.size()) {
            m_failed = true;
            return;
        }
        const char16_t next = m_p[m_at + 1].unicode();
        if (!isAsciiAlphanumeric(next)) {
            // An escaped sign stands for itself.
            literal(m_at + 1, QChar::isHighSurrogate(next) && m_at + 2 < m_p.size() ? 2 : 1, m_at);
            return;
        }
        endRun();
        m_at += 2;
        skipEscapeArgument(next);
        skipQuantifier();
    }

    // Passes by what an escape letter takes after it; more rather than less, since a character
    // taken for plain text that belongs to the escape would be promised wrongly.
    void skipEscapeArgument(char16_t letter)
    {
        switch (letter) {
        case u'Q': // quoted text up to \E
        case u'E':
            m_failed = true;
            return;
        case u'x':
            // \x{...}, or up to two hexadecimal digits
            if (!skipBracketed()) {
                for (int digits = 0;
                     digits < 2 && m_at < m_p.size() && isHexDigit(m_p[m_at].unicode()); ++digits)
                    ++m_at;
            }
            return;
        case u'o':
        case u'p':
        case u'P':
        case u'N':
        case u'k':
        case u'g':
            if (skipBracketed())
                return;
            while (m_at < m_p.size() && (isAsciiAlphanumeric(m_p[m_at].unicode()) ||
                                         m_p[m_at] == u'+' || m_p[m_at] == u'-'))
                ++m_at;
            return;
        case u'c':
            if (m_at < m_p.size())
                ++m_at;
            return;
        default:
            if (isDigit(letter)) {
                while (m_at < m_p.size() && isDigit(m_p[m_at].unicode()))
                    ++m_at;
            }
            return;
        }
    }

    // Passes by {...}, <...> or '...' when one starts here.
    bool skipBracketed()
    {
        if (m_at >= m_p.size())
            return false;
        const char16_t open = m_p[m_at].unicode();
        const char16_t close = open == u'{'    ? u'}'
                               : open == u'<'  ? u'>'
                               : open == u'\'' ? u'\''
                                               : 0;
        if (close == 0)
            return false;
        const qsizetype end = m_p.indexOf(QChar(close), m_at + 1);
        if (end < 0) {
            m_failed = true;
            return true;
        }
        m_at = end + 1;
        return true;
    }

    // From just after '[' or at it: to just after the class's closing ']'.
    void skipClass()
    {
        qsizetype at = m_at + 1;
        if (at < m_p.size() && m_p[at] == u'^')
            ++at;
        if (at < m_p.size() && m_p[at] == u']')
            ++at; // a ']' first stands for itself
        while (at < m_p.size()) {
            const QChar c = m_p[at];
            if (c == u'\\') {
                if (at + 1 < m_p.size() && (m_p[at + 1] == u'Q' || m_p[at + 1] == u'E')) {
                    m_failed = true;
                    return;
                }
                at += 2;
            } else if (c == u'[' && at + 1 < m_p.size() &&
                       (m_p[at + 1] == u':' || m_p[at + 1] == u'.' || m_p[at + 1] == u'=')) {
                // [:alpha:] and its kin end at the same sign and a ']'.
                const QChar kind = m_p[at + 1];
                qsizetype end = at + 2;
                while (end + 1 < m_p.size() && !(m_p[end] == kind && m_p[end + 1] == u']'))
                    ++end;
                if (end + 1 >= m_p.size()) {
                    m_failed = true;
                    return;
                }
                at = end + 2;
            } else if (c == u']') {
                m_at = at + 1;
                return;
            } else {
                ++at;
            }
        }
        m_failed = true;
    }

    // From '(': to just after its closing ')'. Options set for the rest of the pattern, as in
    // «(?i)», and the pattern's own start settings «(*...)» change how all of it reads: give up.
    void skipGroup()
    {
        qsizetype at = m_at + 1;
        if (at < m_p.size() && m_p[at] == u'*') {
            m_failed = true;
            return;
        }
        if (at + 1 < m_p.size() && m_p[at] == u'?') {
            qsizetype letters = at + 1;
            while (letters < m_p.size() && ((m_p[letters] >= u'a' && m_p[letters] <= u'z') ||
                                            (m_p[letters] >= u'A' && m_p[letters] <= u'Z') ||
                                            m_p[letters] == u'-' || m_p[letters] == u'^'))
                ++letters;
            if (letters > at + 1 && letters < m_p.size() && m_p[letters] == u')') {
                m_failed = true;
                return;
            }
        }
        int depth = 0;
        while (m_at < m_p.size() && !m_failed) {
            const QChar c = m_p[m_at];
            if (c == u'\\') {
                if (m_at + 1 < m_p.size() && (m_p[m_at + 1] == u'Q' || m_p[m_at + 1] == u'E')) {
                    m_failed = true;
                    return;
                }
                m_at += 2;
            } else if (c == u'[') {
                skipClass();
            } else if (c == u'(' && m_p.sliced(m_at).startsWith(u"(?#")) {
                const qsizetype end = m_p.indexOf(u')', m_at);
                if (end < 0)
                    m_failed = true;
                m_at = end + 1;
                if (depth == 0)
                    return;
            } else if (c == u'(') {
                ++depth;
                ++m_at;
            } else if (c == u')') {
                ++m_at;
                if (--depth == 0)
                    return;
            } else {
                ++m_at;
            }
        }
        m_failed = true;
    }

    // The least count of the quantifier that starts here, if one does.
    std::optional<int> quantifierMinimum() const
    {
        if (m_at >= m_p.size())
            return std::nullopt;
        switch (m_p[m_at].unicode()) {
        case u'*':
        case u'?':
            return 0;
        case u'+':
            return 1;
        case u'{': {
            const qsizetype end = braceQuantifierEnd();
            if (end < 0)
                return std::nullopt;
            int least = 0;
            for (qsizetype at = m_at + 1; at < end && m_p[at] != u','; ++at) {
                if (isDigit(m_p[at].unicode()))
                    least = std::min(least * 10 + (m_p[at].unicode() - u'0'), 1000000);
            }
            return least;
        }
        default:
            return std::nullopt;
        }
    }

    // The position of the '}' of a {n}, {n,}, {n,m} or {,m} quantifier starting here, or -1.
    // Blanks inside count too: newer versions of the library take «{ 2 }» for a quantifier, and
    // reading it as one where it is plain text only promises less.
    qsizetype braceQuantifierEnd() const
    {
        bool digits = false;
        bool comma = false;
        for (qsizetype at = m_at + 1; at < m_p.size(); ++at) {
            const QChar c = m_p[at];
            if (isDigit(c.unicode()))
                digits = true;
            else if (c == u',' && !comma)
                comma = true;
            else if (c == u'}')
                return digits ? at : -1;
            else if (c != u' ' && c != u'\t')
                return -1;
        }
        return -1;
    }

    // Passes by a quantifier with its lazy or possessive sign; false when none starts here.
    bool skipQuantifier()
    {
        if (!quantifierMinimum())
            return false;
        if (m_p[m_at] == u'{')
            m_at = braceQuantifierEnd() + 1;
        else
            ++m_at;
        if (m_at < m_p.size() && (m_p[m_at] == u'?' || m_p[m_at] == u'+'))
            ++m_at;
        return true;
    }

    void endRun()
    {
        if (!m_run.isEmpty())
            m_runs.push_back(std::move(m_run));
        m_run.clear();
    }

    QStringView m_p;
    qsizetype m_at = 0;
    bool m_failed = false;
    QString m_run;
    std::vector<QString> m_runs;
    bool m_leading = false; // the first run starts the pattern
};

} // namespace

RequiredText RequiredLiteral(QStringView pattern)
{
    return PatternReader(pattern).read();
}

} // namespace velmorant
