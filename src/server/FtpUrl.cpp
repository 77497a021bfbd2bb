#include "server/FtpUrl.h"

#include "server/CurlHandles.h"
#include "server/ServerError.h"

#include <QStringList>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

bool hasLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

bool isIpv6Literal(QStringView host)
{
    if (host.count(u':') < 2) // "1.2.3.4:21" is an address with a port
        return false;
    for (QChar c : host) {
        const bool hex = c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex && c != u':' && c != u'.')
            return false;
    }
    return true;
}

bool isPlainHostName(QStringView host)
{
    if (host.isEmpty())
        return false;
    for (QChar c : host) {
        // ASCII is held to letters, digits, '-', '.' and '_'; beyond ASCII, letters and combining
        // marks are accepted as they stand.
        if (c.unicode() < 0x80) {
            const bool allowed = c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_';
            if (!allowed)
                return false;
        } else if (!c.isLetterOrNumber() && !c.isMark()) {
            return false; // internationalised names: letters only, no look-alike punctuation
        }
    }
    return true;
}

bool isAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "host:21", "1.2.3.4:21" or "[::1]:21": a port written where only the host belongs.
bool hasPortAttached(QStringView host)
{
    // Trace: "host:21" splits at its last colon into "host" and "21", with no colon before, so it
    // is true. "[::1]:21" has a bracketed part before its last colon, so it is true. "::1" leaves
    // ":" before its last colon, so it is false: a bare IPv6 literal is not read as carrying a
    // port.
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon < 0 || !isAllDigits(host.sliced(colon + 1)))
        return false;
    const QStringView before = host.first(colon);
    if (before.startsWith(u'['))
        return before.endsWith(u']');
    return !before.contains(u':');
}

// The host as it stands in a URL: IPv6 literals in brackets.
QString urlHost(const QString &host)
{
    QStringView bare(host);
    // A bracketed and a bare IPv6 literal both come out bracketed: "::1" and "[::1]" both give
    // "[::1]". Any other host is returned unchanged.
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.sliced(1, bare.size() - 2);
    if (isIpv6Literal(bare))
        return u'[' + bare.toString() + u']';
    return host;
}

QByteArray folderPath(const QString &folder)
{
    // Traces: "logs" gives "/logs/", "/logs/day" gives "/%2Flogs/day/", "a//b" gives "/a/b/"
    // because empty segments are skipped, and "" gives "/".
    QByteArray path = "/";
    if (folder.startsWith(u'/'))
        path += "%2F";
    const QStringList segments = folder.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += '/';
        path += escapeUrlSegment(segments[i].toUtf8());
    }
    // The trailing slash marks a folder URL, so logFileUrl can append a name to it directly.
    if (!segments.isEmpty() || folder.startsWith(u'/'))
        path += '/';
    return path;
}

} // namespace

QByteArray escapeUrlSegment(QByteArrayView bytes)
{
    // libcurl's global state is set up first, since no easy handle is involved here; a null handle
    // is passed to the escape.
    ensureCurlGlobalInit();
    CurlText escaped(curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size())));
    // A null result from libcurl is treated as an allocation failure.
    if (!escaped)
        throw std::bad_alloc();
    return QByteArray(escaped.get());
}

QString printableName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (QChar c : name) {
        switch (c.unicode()) {
        case u'\r':
            shown += u"\\r"_s;
            break;
        case u'\n':
            shown += u"\\n"_s;
            break;
        case u'\0':
            shown += u"\\0"_s;
            break;
        default:
            // Other C0 control characters and DEL become \x with two hex digits; a tab gives
            // "\x09".
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
            else
                shown += c;
        }
    }
    return shown;
}

void checkLogFileName(const QString &name)
{
    checkLogFileName(DayLogNameFromText(name));
}

void checkLogFileName(const DayLogName &name)
{
    // The raw bytes are checked rather than the shown text, so the refusal matches what would be
    // sent; the message shows the shown form through printableName.
    if (name.raw.isEmpty())
        throw ServerError(u"로그 파일이 선택되지 않았습니다."_s);
    const QByteArrayView raw(name.raw);
    if (raw.contains('\r') || raw.contains('\n') || raw.contains('\0') || raw.contains('/')) {
        throw ServerError(u"로그 파일 이름 \"%1\" 에 쓸 수 없는 문자(줄바꿈, NUL 또는 /)가 "
                          u"있어 서버에 요청하지 않았습니다."_s.arg(printableName(name.shown)));
    }
}

void checkConnectionValues(const ServerSettings &settings)
{
    // The port check comes first, so "host:21" gets the message about the port rather than the
    // general one about an invalid host.
    if (hasPortAttached(settings.host)) {
        throw ServerError(u"로그 서버 주소 \"%1\" 에 포트 번호가 붙어 있습니다. 주소에는 호스트 "
                          u"이름이나 IP 주소만 적고, 포트는 port= 에 따로 적어 주세요."_s.arg(
                              printableName(settings.host)));
    }
    QStringView bare(settings.host);
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.sliced(1, bare.size() - 2);
    if (!isIpv6Literal(bare) && !isPlainHostName(bare)) {
        throw ServerError(u"로그 서버 주소 \"%1\" 이(가) 올바른 호스트 이름이나 IP 주소가 "
                          u"아닙니다."_s.arg(printableName(settings.host)));
    }
    if (settings.port < 1 || settings.port > 65535) {
        throw ServerError(
            u"로그 서버 포트 %1 이(가) 올바른 포트 번호(1-65535)가 아닙니다."_s.arg(settings.port));
    }
    // Unlike the host and folder messages, the password message never includes its value.
    if (hasLineBreakOrNul(settings.user)) {
        throw ServerError(u"로그 서버 사용자 이름에 줄바꿈이나 NUL 문자가 있습니다."_s);
    }
    if (hasLineBreakOrNul(settings.password)) {
        throw ServerError(u"로그 서버 비밀번호에 줄바꿈이나 NUL 문자가 있습니다."_s);
    }
    if (hasLineBreakOrNul(settings.folder)) {
        throw ServerError(u"로그 폴더 \"%1\" 에 줄바꿈이나 NUL 문자가 있습니다."_s.arg(
            printableName(settings.folder)));
    }
}

QByteArray serverRootUrl(const ServerSettings &settings)
{
    return "ftp://" + urlHost(settings.host).toUtf8() + ':' + QByteArray::number(settings.port) +
           '/';
}

QByteArray logFolderUrl(const ServerSettings &settings)
{
    QByteArray url = serverRootUrl(settings);
    url.chop(1);
    return url + folderPath(settings.folder);
}

QByteArray logFileUrl(const ServerSettings &settings, const QString &name)
{
    return logFileUrl(settings, DayLogNameFromText(name));
}

QByteArray logFileUrl(const ServerSettings &settings, const DayLogName &name)
{
    checkLogFileName(name);
    return logFolderUrl(settings) + escapeUrlSegment(name.raw);
}

QByteArray operationUrl(const ServerSettings &settings, FtpOperation operation,
                        const DayLogName &name)
{
    switch (operation) {
    case FtpOperation::Login:
        return serverRootUrl(settings);
    case FtpOperation::List:
        return logFolderUrl(settings);
    case FtpOperation::FileState:
    case FtpOperation::Fetch:
        return logFileUrl(settings, name);
    }
    // Reached only for a value outside the listed operations.
    return serverRootUrl(settings);
}

} // namespace velmorant
