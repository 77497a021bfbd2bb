/*
 * Reads the log server settings from an INI file into ServerSettings. loadServerSettings first
 * checks that the file exists and is a readable file, then opens it read-only with QSettings and
 * rejects access and format errors. It reads the password and checks ownership before any other
 * key. The remaining keys go through helpers that all read via readText. Every failure is a
 * ServerError whose Korean message names the file; keys left empty take the defaults of
 * ServerSettings.
 */
#include "server/ServerSettings.h"

#include "platform/OwnerOnly.h"
#include "server/ServerError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

// Same value as the default of ServerSettings::port, used when port is empty.
constexpr int DefaultPort = 21;

QString shownPath(const QString &path)
{
    // Messages show the path with the platform's own separators.
    return QDir::toNativeSeparators(path);
}

// An unquoted value with a comma comes back from the INI reader as a list,
// which would silently lose its commas and blanks: ask for quotes instead.
QString readText(const QSettings &settings, const QString &key, const QString &path)
{
    const QVariant value = settings.value(u"server/"_s + key);
    // Example: password=a,b unquoted reads as the list ["a", "b"], so it is refused rather than
    // joined.
    if (value.typeId() == QMetaType::QStringList) {
        throw ServerError(u"서버 설정 파일 %1 의 [server] %2 값에 쉼표가 있습니다. "
                          u"값 전체를 큰따옴표로 감싸 주세요."_s.arg(shownPath(path), key));
    }
    return value.toString();
}

int readPort(const QSettings &settings, const QString &path)
{
    // Trimmed before parsing; "21x", "0" and "70000" all throw.
    const QString text = readText(settings, u"port"_s, path).trimmed();
    if (text.isEmpty())
        return DefaultPort;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        throw ServerError(u"서버 설정 파일 %1 의 [server] port 값 \"%2\" 이(가) "
                          u"올바른 포트 번호(1-65535)가 아닙니다."_s.arg(shownPath(path), text));
    }
    return port;
}

// A size in MiB from 1 to most; the default when the key is missing or empty.
// A whole number from 1 to `most`, or `fallback` when the key is absent; `what` and `unit` name
// it in the error.
int readBoundedNumber(const QSettings &settings, const QString &key, const QString &path,
                      int fallback, int most, const QString &what, const QString &unit)
{
    // Trimmed, then checked against 1..most. With max_fetch_mb the limit is MaxMaxFetchMb, and "0"
    // or a non-number throws.
    const QString text = readText(settings, key, path).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > most) {
        throw ServerError(u"서버 설정 파일 %1 의 [server] %2 값 \"%3\" 이(가) "
                          u"올바른 %4(1-%5, %6 단위)가 아닙니다."_s.arg(
                              shownPath(path), key, text, what, QString::number(most), unit));
    }
    return value;
}

int readMegabytes(const QSettings &settings, const QString &key, const QString &path, int fallback,
                  int most)
{
    return readBoundedNumber(settings, key, path, fallback, most, u"크기"_s, u"MB"_s);
}

bool readCacheSwitch(const QSettings &settings, const QString &path)
{
    const QString text = readText(settings, u"cache"_s, path).trimmed();
    // Example: an empty value or "On" gives true, and "OFF" gives false. Any other word, such as
    // "yes", throws.
    if (text.isEmpty() || text.compare(u"on"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"off"_s, Qt::CaseInsensitive) == 0)
        return false;
    throw ServerError(u"서버 설정 파일 %1 의 [server] cache 값 \"%2\" 은(는) on 이나 off 여야 "
                      u"합니다."_s.arg(shownPath(path), text));
}

// Someone else's file could send the password to a server of their choosing, and one that
// others can read gives it away.
void refuseUnlessOwnerOnly(const QString &path)
{
    const QString shown = shownPath(path);
#ifdef Q_OS_WIN
    // The remedies differ by platform: security-tab steps on Windows, chown and chmod commands
    // elsewhere.
    const QString closeToOthers = u"파일 속성의 보안 탭에서 본인, SYSTEM, Administrators 외의 "
                                  u"권한을 지워 주세요."_s;
    const QString makeOwn = u"파일 속성의 보안 탭에서 소유자를 본인으로 바꾸고 본인, SYSTEM, "
                            u"Administrators 외의 권한을 지워 주세요."_s;
#else
    const QString closeToOthers =
        u"'chmod 600 %1' 으로 본인만 읽고 쓸 수 있게 해 주세요."_s.arg(shown);
    const QString makeOwn = u"'sudo chown $USER %1' 으로 본인 소유로 바꾸고 'chmod 600 %1' 으로 "
                            u"본인만 읽고 쓸 수 있게 해 주세요."_s.arg(shown);
#endif
    const QString start = u"서버 설정 파일 %1 에 비밀번호가 있는데 "_s.arg(shown);
    // Returns only for OwnerOnly. Missing and Unknown break out of the switch to the final throw,
    // as does any value the switch does not name.
    switch (CheckOwnerOnly(path.toStdString())) {
    case PathOwnership::OwnerOnly:
        return;
    case PathOwnership::OtherOwner:
        throw ServerError(start + u"파일의 소유자가 본인이 아닙니다. "_s + makeOwn);
    case PathOwnership::OpenToOthers:
        throw ServerError(start + u"다른 사용자도 읽거나 고칠 수 있습니다. "_s + closeToOthers);
    // A link is refused even when its target is the user's own. The message points to the
    // environment variable so the real file can be named directly.
    case PathOwnership::Link:
        throw ServerError(start + u"이 경로는 링크입니다. 링크 대신 파일 자체를 두거나 %1 "
                                  u"환경 변수로 파일 자체를 가리켜 주세요."_s.arg(
                                      QLatin1StringView(SettingsPathVariable)));
    case PathOwnership::Missing:
    case PathOwnership::Unknown:
        break;
    }
    throw ServerError(start + u"본인 전용 파일인지 확인할 수 없습니다."_s);
}

} // namespace

QString ServerSettings::address() const
{
    // Example: host "::1" with port 21 gives "[::1]:21"; a host already in brackets stays as
    // written.
    const QString shownHost =
        host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
    return shownHost + u':' + QString::number(port);
}

ServerSettings loadServerSettings(const QString &path)
{
    const QFileInfo info(path);
    // A missing file gets its own message, which says what to put into a new file.
    if (!info.exists()) {
        throw ServerError(u"서버 설정 파일 %1 이(가) 없습니다. 이 파일을 만들고 [server] 그룹에 "
                          u"host, user, password 를 적어 주세요."_s.arg(shownPath(path)));
    }
    if (!info.isFile() || !info.isReadable()) {
        throw ServerError(u"서버 설정 파일 %1 을(를) 읽을 수 없습니다."_s.arg(shownPath(path)));
    }

    // Read only: QSettings writes back only values that were set, and none are.
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        throw ServerError(u"서버 설정 파일 %1 을(를) 읽을 수 없습니다."_s.arg(shownPath(path)));
    if (settings.status() == QSettings::FormatError)
        throw ServerError(u"서버 설정 파일 %1 의 형식이 올바르지 않습니다."_s.arg(shownPath(path)));

    ServerSettings result;
    // The password is read first, so a file open to others is refused before host or other keys
    // are checked.
    result.password = readText(settings, u"password"_s, path);
    // Without a password there is nothing to protect, and no ownership check is made.
    if (!result.password.isEmpty())
        refuseUnlessOwnerOnly(path);

    result.host = readText(settings, u"host"_s, path).trimmed();
    if (result.host.isEmpty()) {
        throw ServerError(u"서버 설정 파일 %1 의 [server] 그룹에 host 가 없습니다. "
                          u"로그 서버의 주소를 host 에 적어 주세요."_s.arg(shownPath(path)));
    }
    result.port = readPort(settings, path);
    // Unlike host and folder, user and password are not trimmed: their blanks are kept.
    result.user = readText(settings, u"user"_s, path);
    const QString folder = readText(settings, u"folder"_s, path).trimmed();
    // An empty folder keeps the default path of ServerSettings.
    if (!folder.isEmpty())
        result.folder = folder;
    result.maxFetchMb =
        readMegabytes(settings, u"max_fetch_mb"_s, path, ServerSettings::DefaultMaxFetchMb,
                      ServerSettings::MaxMaxFetchMb);
    result.cacheEnabled = readCacheSwitch(settings, path);
    result.cacheMb = readMegabytes(settings, u"cache_mb"_s, path, ServerSettings::DefaultCacheMb,
                                   ServerSettings::MaxCacheMb);
    // A whole number of seconds from 1 to MaxFollowSeconds (3600), 5 when absent.
    result.followSeconds =
        readBoundedNumber(settings, u"follow_seconds"_s, path, ServerSettings::DefaultFollowSeconds,
                          ServerSettings::MaxFollowSeconds, u"간격"_s, u"초"_s);
    return result;
}

ServerSettings loadServerSettings()
{
    return loadServerSettings(settingsPath());
}

} // namespace velmorant
