/*
 * Finds an FTP login for a host in a netrc file and chooses between it and the login in the
 * settings. NetrcTokens splits the text into tokens, skipping comment lines and macro bodies.
 * findNetrcLogin fills one Entry per machine or default entry from those tokens and returns the
 * first that fits the host and user. loginFor prefers a password from the settings over the file
 * read from the home folder.
 */
#include "server/Netrc.h"

#include "platform/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MaxNetrcBytes = 1024 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

class NetrcTokens
{
public:
    explicit NetrcTokens(QByteArrayView text) : m_text(text) {}

    // The next token, or nothing at the end of the text.
    std::optional<QByteArray> next()
    {
        for (;;) {
            while (m_pos < m_text.size() && isBlank(m_text[m_pos])) {
                // A newline makes the next token the first on its line, so a '#' there starts a
                // comment even after leading spaces. A '#' after another token on the same line is
                // an ordinary token.
                if (m_text[m_pos] == '\n')
                    m_lineStart = true;
                ++m_pos;
            }
            if (m_pos >= m_text.size())
                return std::nullopt;
            if (m_lineStart && m_text[m_pos] == '#') {
                skipLine();
                continue;
            }
            m_lineStart = false;
            return m_text[m_pos] == '"' ? quoted() : plain();
        }
    }

    // A macro definition: its lines run to the next empty line.
    void skipMacro()
    {
        skipLine();
        while (m_pos < m_text.size()) {
            // Lines are consumed up to and including the first whitespace-only line; if there is
            // none, the rest of the text is skipped.
            const qsizetype end = lineEnd();
            const bool empty = m_text.sliced(m_pos, end - m_pos).trimmed().isEmpty();
            m_pos = end < m_text.size() ? end + 1 : end;
            if (empty)
                break;
        }
        m_lineStart = true;
    }

private:
    qsizetype lineEnd() const
    {
        const qsizetype end = m_text.indexOf('\n', m_pos);
        return end < 0 ? m_text.size() : end;
    }

    void skipLine()
    {
        const qsizetype end = lineEnd();
        m_pos = end < m_text.size() ? end + 1 : end;
        m_lineStart = true;
    }

    QByteArray plain()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !isBlank(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toByteArray();
    }

    QByteArray quoted()
    {
        QByteArray token;
        ++m_pos; // the opening quote
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            char c = m_text[m_pos++];
            // Only \n, \r and \t are translated; any other escaped character stands for itself, so
            // \" gives a quote. A lone trailing backslash is kept, and an unclosed quote runs to
            // the end of the text.
            if (c == '\\' && m_pos < m_text.size()) {
                c = m_text[m_pos++];
                if (c == 'n')
                    c = '\n';
                else if (c == 'r')
                    c = '\r';
                else if (c == 't')
                    c = '\t';
            }
            token += c;
        }
        if (m_pos < m_text.size())
            ++m_pos; // the closing quote
        return token;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    bool m_lineStart = true;
};

// One machine (or default) entry while it is read.
struct Entry
{
    bool forHost = false;
    std::optional<QString> login;
    std::optional<QString> password;
};

bool fits(const Entry &entry, const QString &user)
{
    // An entry without a password never fits; an empty user accepts whatever login the entry
    // names, or none.
    if (!entry.forHost || !entry.password)
        return false;
    return user.isEmpty() || (entry.login && *entry.login == user);
}

QString bareHost(const QString &host)
{
    if (host.startsWith(u'[') && host.endsWith(u']'))
        return host.sliced(1, host.size() - 2);
    return host;
}

// The bytes of a regular file, or nothing: a FIFO, a device or a folder is not read at all,
// and neither is a file over the limit.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const std::optional<std::string> bytes =
        ReadSmallRegularFile(path.toStdString(), static_cast<std::size_t>(MaxNetrcBytes));
    if (!bytes)
        return std::nullopt;
    return QByteArray::fromStdString(*bytes);
}

} // namespace

std::optional<NetrcLogin> findNetrcLogin(QByteArrayView netrcText, const QString &host,
                                         const QString &user)
{
    // Brackets are stripped so that "[::1]" in the settings matches "machine ::1"; the comparison
    // ignores case.
    const QString wanted = bareHost(host);
    NetrcTokens tokens(netrcText);
    Entry entry;
    const auto found = [&]() -> std::optional<NetrcLogin> {
        if (!fits(entry, user))
            return std::nullopt;
        return NetrcLogin{entry.login.value_or(QString()), *entry.password};
    };
    while (const std::optional<QByteArray> token = tokens.next()) {
        // An entry is judged only when the next one starts or the text ends, so the first fitting
        // entry in file order wins, a default entry included.
        if (*token == "machine" || *token == "default") {
            if (const std::optional<NetrcLogin> login = found())
                return login;
            entry = Entry{};
            if (*token == "default") {
                entry.forHost = true;
            } else if (const std::optional<QByteArray> name = tokens.next()) {
                entry.forHost = QString::fromUtf8(*name).compare(wanted, Qt::CaseInsensitive) == 0;
            }
        } else if (*token == "login" || *token == "password" || *token == "account") {
            const std::optional<QByteArray> value = tokens.next();
            // A keyword at the very end has no value; reading stops and the current entry is
            // judged as it stands.
            if (!value)
                break;
            // An account value is consumed so it is not read as a keyword, and otherwise ignored;
            // unknown tokens are skipped.
            if (*token == "login")
                entry.login = QString::fromUtf8(*value);
            else if (*token == "password")
                entry.password = QString::fromUtf8(*value);
        } else if (*token == "macdef") {
            tokens.skipMacro();
        }
    }
    return found();
}

std::optional<NetrcLogin> findUserNetrcLogin(const QString &host, const QString &user)
{
    QStringList names{u".netrc"_s};
#ifdef Q_OS_WIN
    names.append(u"_netrc"_s);
#endif
    for (const QString &name : names) {
        // The first file that can be read decides, even when it holds no fitting entry; on
        // Windows, _netrc is read only when .netrc cannot be.
        if (const std::optional<QByteArray> text = readRegularFile(QDir::homePath() + u'/' + name))
            return findNetrcLogin(*text, host, user);
    }
    return std::nullopt;
}

FtpLogin loginFor(const ServerSettings &settings)
{
    // A password in the settings wins outright. The netrc login replaces the user only when the
    // settings name none, and with no fitting entry the password stays empty.
    if (!settings.password.isEmpty())
        return {settings.user, settings.password};
    if (const std::optional<NetrcLogin> netrc = findUserNetrcLogin(settings.host, settings.user))
        return {settings.user.isEmpty() ? netrc->login : settings.user, netrc->password};
    return {settings.user, {}};
}

} // namespace velmorant
