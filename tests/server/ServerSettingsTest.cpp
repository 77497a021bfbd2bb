// The log server settings file: where it is, what it must hold, and that it is
// only ever read.
#include "server/ServerSettings.h"

#include "QtPrinting.h"
#include "ScopedEnv.h"
#include "platform/testing/FileOwner.h"
#include "server/ServerError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmorant;
using velmorant::testsupport::ScopedEnv;
using namespace Qt::StringLiterals;

namespace {

// Every settings file here that holds a password holds this one, in quotes, so each error message
// can be checked for not containing it.
const QString Password = u"Zx-81;pw"_s;

// Octal mode bits (owner, group, others) as Qt's file permissions, whose flags keep a
// hexadecimal digit for each of the three.
QFileDevice::Permissions permissionsOf(unsigned mode)
{
    // Each octal digit moves into its own hexadecimal digit, as Qt's owner, group and other flags
    // expect; the fourth digit, for the current user, stays zero. For 0640: 6 << 12 is 0x6000 and
    // 4 << 4 is 0x40, giving 0x6040, which is ReadOwner, WriteOwner and ReadGroup.
    return QFileDevice::Permissions::fromInt(
        static_cast<int>(((mode >> 6) & 7) << 12 | ((mode >> 3) & 7) << 4 | (mode & 7)));
}

// Each test gets its own temporary folder, removed with the fixture when the test ends.
class ServerSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // Writes the content, then sets the mode, 0600 unless asked otherwise. EXPECT rather than
    // ASSERT, because ASSERT macros may only be used in functions returning void; a failed open is
    // recorded and the path is still returned.
    QString write(const QByteArray &content, unsigned mode = 0600,
                  const QString &name = u"settings.ini"_s)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // setPermissions replaces every permission bit, so the file ends with exactly the
        // requested mode, set after the content is written and closed.
        EXPECT_TRUE(QFile::setPermissions(path, permissionsOf(mode)));
        return path;
    }

    // Returns the message of the ServerError that loadServerSettings throws. If nothing is thrown,
    // a failure is recorded and an empty string is returned, so any contains check on it fails
    // too. Other exception types reach gtest uncaught.
    static QString errorOf(const QString &path)
    {
        try {
            loadServerSettings(path);
        } catch (const ServerError &error) {
            return error.message();
        }
        ADD_FAILURE() << "no error for " << path.toStdString();
        return {};
    }
};

// The quoted password reads back without its quotes, a folder with spaces and non-ASCII text comes
// back whole, cache=off turns caching off, maxFetchBytes is 300 × 1,048,576 = 314,572,800, and
// address joins host and port with a colon.
TEST_F(ServerSettingsTest, ReadsEveryKeyOfTheServerGroup)
{
    const QString path = write("[server]\n"
                               "host=log-server.example.kr\n"
                               "port=2121\n"
                               "user=trader\n"
                               "password=\"Zx-81;pw\"\n"
                               "folder=/HDD2/로그 폴더\n"
                               "max_fetch_mb=300\n"
                               "cache=off\n"
                               "cache_mb=512\n"
                               "follow_seconds=30\n");
    const ServerSettings settings = loadServerSettings(path);
    EXPECT_EQ(settings.host, u"log-server.example.kr"_s);
    EXPECT_EQ(settings.port, 2121);
    EXPECT_EQ(settings.user, u"trader"_s);
    EXPECT_EQ(settings.password, Password);
    EXPECT_EQ(settings.folder, u"/HDD2/로그 폴더"_s);
    EXPECT_EQ(settings.maxFetchMb, 300);
    EXPECT_EQ(settings.maxFetchBytes(), 300LL * 1024 * 1024);
    EXPECT_FALSE(settings.cacheEnabled);
    EXPECT_EQ(settings.cacheBytes(), 512LL * 1024 * 1024);
    EXPECT_EQ(settings.followSeconds, 30);
    EXPECT_EQ(settings.address(), u"log-server.example.kr:2121"_s);
}

TEST_F(ServerSettingsTest, DefaultsThePortAndTheFolder)
{
    // Mode 0644 is accepted here because the file holds no password.
    const ServerSettings settings = loadServerSettings(write("[server]\nhost=10.0.0.7\n", 0644));
    EXPECT_EQ(settings.port, 21);
    EXPECT_EQ(settings.folder, u"/HDD1/velmorant_log"_s);
    EXPECT_TRUE(settings.user.isEmpty());
    EXPECT_TRUE(settings.password.isEmpty());
    EXPECT_EQ(settings.maxFetchMb, 1024);
    EXPECT_TRUE(settings.cacheEnabled);
    EXPECT_EQ(settings.cacheMb, 4096);
    EXPECT_EQ(settings.followSeconds, 5);
}

// A missing file, and three files without a usable host: no host key, an empty value, and a host
// outside the [server] group. Each message must name the file's path and the host key.
TEST_F(ServerSettingsTest, AMissingFileOrHostNamesTheFileToWrite)
{
    const QString missing = dir.filePath(u"nowhere.ini"_s);
    const QString message = errorOf(missing);
    EXPECT_TRUE(message.contains(missing));
    EXPECT_TRUE(message.contains(u"host"_s));

    for (const QByteArray &content :
         {QByteArray("[server]\nuser=trader\n"), QByteArray("[server]\nhost=\n"),
          QByteArray("host=10.0.0.7\n")}) {
        SCOPED_TRACE(content.toStdString());
        const QString path = write(content);
        const QString noHost = errorOf(path);
        EXPECT_TRUE(noHost.contains(path));
        EXPECT_TRUE(noHost.contains(u"host"_s));
    }
}

struct ModeCase
{
    unsigned mode;
    bool accepted;
};

// Prints the mode in octal, 640 for 0640, then puts the stream back to decimal.
void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << std::oct << c.mode << std::dec;
}

// Joins the fixture with a parameter, so each mode row still has write and errorOf and a folder of
// its own.
class SettingsFileModeTest : public ServerSettingsTest,
                             public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(SettingsFileModeTest, APasswordIsReadOnlyFromAFileNoOneElseCanRead)
{
    // The same password file each time; only the mode changes.
    const QString path = write("[server]\nhost=10.0.0.7\npassword=\"Zx-81;pw\"\n", GetParam().mode);
    if (GetParam().accepted) {
        EXPECT_EQ(loadServerSettings(path).password, Password);
    } else {
        const QString message = errorOf(path);
        EXPECT_TRUE(message.contains(path));
        // A refusal names the file and the chmod command that makes it acceptable, never the
        // password itself.
        EXPECT_TRUE(message.contains(u"chmod 600"_s));
        EXPECT_FALSE(message.contains(Password));
    }
}

// Only 0600 and 0400 are accepted; every refused mode sets at least one group or other bit,
// whether read, write or execute.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsFileModeTest,
                         ::testing::Values(ModeCase{0600, true}, ModeCase{0400, true},
                                           ModeCase{0640, false}, ModeCase{0604, false},
                                           ModeCase{0644, false},
                                           // Others could put another server or password in.
                                           ModeCase{0620, false}, ModeCase{0602, false},
                                           ModeCase{0610, false}),
                         [](const ::testing::TestParamInfo<ModeCase> &info) {
                             // Built digit by digit because gtest names allow only letters, digits
                             // and underscores; mode 0640 gives "mode_0640", with the leading zero
                             // written out.
                             return "mode_0" + std::to_string((info.param.mode >> 6) & 7) +
                                    std::to_string((info.param.mode >> 3) & 7) +
                                    std::to_string(info.param.mode & 7);
                         });

// Runs only where the test process may hand a file to another user; otherwise it is skipped
// instead of failing.
TEST_F(ServerSettingsTest, APasswordIsReadOnlyFromTheUsersOwnFile)
{
    if (!testsystem::MayGiveFilesAway())
        GTEST_SKIP() << "only root may give a file to another user";
    // Mode 0600 passes the mode check, so the refusal can only come from the file's owner.
    const QString path = write("[server]\nhost=10.0.0.7\npassword=\"Zx-81;pw\"\n", 0600);
    ASSERT_TRUE(testsystem::GiveToAnotherUser(path.toStdString()));

    const QString message = errorOf(path);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"소유"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"chown"_s)) << message.toStdString();
    EXPECT_FALSE(message.contains(Password));
}

// settings.ini is a symbolic link to elsewhere.ini.
TEST_F(ServerSettingsTest, APasswordIsNotReadThroughALink)
{
    const QString target =
        write("[server]\nhost=10.0.0.7\npassword=\"Zx-81;pw\"\n", 0600, u"elsewhere.ini"_s);
    const QString link = dir.filePath(u"settings.ini"_s);
    ASSERT_TRUE(QFile::link(target, link));

    // The message must name the link's own path and the environment variable that chooses the
    // settings file.
    const QString message = errorOf(link);
    EXPECT_TRUE(message.contains(link)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"링크"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1StringView(SettingsPathVariable))) << message.toStdString();
    EXPECT_FALSE(message.contains(Password));
    // Loaded directly, the target gives the password, so the refusal above is about the link
    // alone.
    EXPECT_EQ(loadServerSettings(target).password, Password) << "the file itself is fine";
}

TEST_F(ServerSettingsTest, AFileWithoutPasswordMayBeReadableByOthers)
{
    const QString path = write("[server]\nhost=10.0.0.7\nuser=trader\n", 0644);
    EXPECT_EQ(loadServerSettings(path).user, u"trader"_s);
}

// Each row must be refused with a message that names the file and the given fragment, the
// offending value or the key, and holds no part of the password. The cache=0 row only requires
// "on" in the message.
TEST_F(ServerSettingsTest, RefusesValuesItWouldReadWrongly)
{
    struct Case
    {
        QByteArray content;
        QString fragment;
    };
    const Case cases[] = {
        {"[server]\nhost=10.0.0.7\npassword=Zx-81,pw\n", u"password"_s}, // unquoted comma
        {"[server]\nhost=10.0.0.7\nport=21x\n", u"21x"_s},
        {"[server]\nhost=10.0.0.7\nport=70000\n", u"70000"_s},
        {"[server]\nhost=10.0.0.7\nmax_fetch_mb=0\n", u"max_fetch_mb"_s},
        {"[server]\nhost=10.0.0.7\nmax_fetch_mb=-5\n", u"-5"_s},
        {"[server]\nhost=10.0.0.7\nmax_fetch_mb=1.5\n", u"1.5"_s},
        {"[server]\nhost=10.0.0.7\nmax_fetch_mb=2GB\n", u"2GB"_s},
        {"[server]\nhost=10.0.0.7\nmax_fetch_mb=99999999\n", u"99999999"_s},
        {"[server]\nhost=10.0.0.7\ncache=no\n", u"cache"_s},
        {"[server]\nhost=10.0.0.7\ncache=0\n", u"on"_s},
        {"[server]\nhost=10.0.0.7\ncache_mb=0\n", u"cache_mb"_s},
        {"[server]\nhost=10.0.0.7\ncache_mb=4GB\n", u"4GB"_s},
        {"[server]\nhost=10.0.0.7\nfollow_seconds=0\n", u"follow_seconds"_s},
        {"[server]\nhost=10.0.0.7\nfollow_seconds=5s\n", u"5s"_s},
    };
    // Starts at zero; ++number names the first file case1.ini.
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        // A file of its own each: QSettings may take a rewritten file of the same size and
        // time stamp for the one it has read before.
        const QString path = write(c.content, 0600, u"case%1.ini"_s.arg(++number));
        const QString message = errorOf(path);
        EXPECT_TRUE(message.contains(path));
        EXPECT_TRUE(message.contains(c.fragment));
        EXPECT_FALSE(message.contains(u"Zx-81"_s));
    }
}

// A file with a comment line, spaces around =, a second group and mode 0400, checked after loading
// for unchanged bytes, time stamp, permissions and no new entry in the folder.
TEST_F(ServerSettingsTest, NeverWritesTheFile)
{
    const QByteArray content = "; the log server\n[server]\nhost = 10.0.0.7\nport=21\n"
                               "password=\"Zx-81;pw\"\n[other]\nkey=1\n";
    const QString path = write(content, 0400);
    const QDateTime modified = QFileInfo(path).lastModified();
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();

    loadServerSettings(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(QFileInfo(path).permissions(), permissions);
    // Hidden entries are listed as well, so a dot file left next to the settings would also make
    // this fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"settings.ini"_s});
}

// Each block restores the variable at its closing brace. A set variable makes settingsPath return
// it, and the loadServerSettings call without an argument reads that file; an empty value falls
// back to defaultSettingsPath.
TEST_F(ServerSettingsTest, TheEnvironmentNamesAnotherFile)
{
    const QString path = write("[server]\nhost=from-environment\n", 0644, u"other.ini"_s);
    {
        const ScopedEnv env(SettingsPathVariable, path);
        EXPECT_EQ(settingsPath(), path);
        EXPECT_EQ(loadServerSettings().host, u"from-environment"_s);
    }
    {
        const ScopedEnv env(SettingsPathVariable, QString());
        EXPECT_EQ(settingsPath(), defaultSettingsPath());
    }
}

} // namespace
