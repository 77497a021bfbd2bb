// velmorant-export --list and --server run as processes against a real FTP server
// on 127.0.0.1, with the settings file named by VELMORANT_VIEWER_CONFIG.
#include "FtpTestServer.h"
#include "ScopedEnv.h"
#include "TestSettingsFile.h"
#include "ToolProcess.h"
#include "platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace velmorant::testsupport;

namespace {

// Status 2 for bad arguments. Status 3 for server failures and for settings refused before any
// connection. The output test below expects 1 for output that cannot be written.
constexpr int ExitUsage = 2;
constexpr int ExitServer = 3;

// What goes into the [server] group; the defaults reach the test server.
struct SettingsValues
{
    QString host = u"127.0.0.1"_s;
    QString port; // empty: the test server's port
    QString user;
    QString password;
    QString folder;
    QMap<QString, QString> more; // further keys (cache, cache_mb)
    // Owner read and write only, the mode the tool accepts; RefusedTest widens it to see the tool
    // refuse.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};

class ServerExportTest : public ::testing::Test
{
protected:
    // Credentials and folder are copied from the running server, so the default settings log in
    // and list the right folder. Tests change `values` before calling tool().
    explicit ServerExportTest(FtpTestServer::Options options = {}) : server(std::move(options))
    {
        values.user = server.options().user;
        values.password = server.options().password;
        values.folder = server.logFolder();
    }

    QString settingsPath() const { return m_dir.filePath(u"settings.ini"_s); }

    void writeSettings()
    {
        QMap<QString, QString> ini;
        if (!values.host.isEmpty())
            ini[u"host"_s] = values.host;
        // The port is taken from the server at write time, so a case may set its own, such as one
        // with nothing listening.
        ini[u"port"_s] = values.port.isEmpty() ? QString::number(server.port()) : values.port;
        ini[u"user"_s] = values.user;
        ini[u"password"_s] = values.password;
        ini[u"folder"_s] = values.folder;
        // QMap::insert with a map replaces equal keys, so `more` can override the base keys as
        // well as add new ones.
        ini.insert(values.more);
        writeSettingsFile(settingsPath(), ini, values.permissions);
    }

    // Where the tool keeps its day-log cache: $XDG_CACHE_HOME is set for it.
    QString cacheFolder() const
    {
        // The variable is set in this process only while dayLogCacheFolder runs, to the same path
        // tool() gives the child, so the folder computed here is the one the tool uses.
        const ScopedEnv cache("XDG_CACHE_HOME", m_dir.filePath(u"cache"_s));
        return velmorant::dayLogCacheFolder();
    }

    // The tool with the settings written now; HOME is an empty folder, so neither a
    // netrc file nor the user's own settings take part.
    ProcessResult tool(const QStringList &arguments)
    {
        // Settings are rewritten before every run, so changes a test makes to `values` always
        // reach the tool.
        writeSettings();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"VELMORANT_VIEWER_CONFIG"_s, settingsPath());
        environment.insert(u"HOME"_s, m_dir.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, m_dir.filePath(u"cache"_s));
        return exportTool(arguments, environment);
    }

    // A day log from the generator, its bytes.
    QByteArray generated(const QStringList &options)
    {
        const QString path = m_dir.filePath(u"generated.log"_s);
        const ProcessResult result =
            run(QStringLiteral(VELMORANT_GENLOG_PATH), options + QStringList{u"--output"_s, path});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return readFile(path);
    }

    // The same bytes as a local file, for comparison.
    QString localCopy(const QString &name, const QByteArray &bytes)
    {
        // Local copies go in a subfolder of the test's temporary folder; a second call with the
        // same name replaces the file's contents.
        const QString folder = m_dir.filePath(u"local"_s);
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    FtpTestServer server;
    SettingsValues values;

private:
    QTemporaryDir m_dir;
};

QString text(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

// ---- --list

struct ListCase
{
    // `serverOrder` gives both the files written and the order the server lists them in.
    // `expected` is the exact bytes on standard output.
    const char *label;
    QStringList serverOrder;
    QByteArray expected;
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.label;
}

class ListTest : public ServerExportTest, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(ListTest, PrintsTheNamesInTheFileListOrder)
{
    // Each file holds just "x\n". Only the names matter to --list.
    for (const QString &name : GetParam().serverOrder)
        server.writeLog(name, "x\n");
    server.setListingOrder(GetParam().serverOrder);

    const ProcessResult result = tool({u"--list"_s});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.out, GetParam().expected);
}

// Names sort ignoring letter case, and names that compare equal keep the server's order, so the
// sort is stable.
INSTANTIATE_TEST_SUITE_P(
    Listings, ListTest,
    ::testing::Values(
        ListCase{"CaseIgnored", {u"b.log"_s, u"C.log"_s, u"a.txt"_s}, "a.txt\nb.log\nC.log\n"},
        // Equal ignoring case: the server's order stays.
        ListCase{"TiesKeepTheServerOrder",
                 {u"b.LOG"_s, u"A.log"_s, u"B.log"_s, u"a.log"_s},
                 "A.log\na.log\nb.LOG\nB.log\n"},
        ListCase{"KoreanAndDigits",
                 {u"로그 2.log"_s, u"20240502.log"_s, u"20240501.LOG"_s, u"README"_s},
                 "20240501.LOG\n20240502.log\nREADME\n\xEB\xA1\x9C\xEA\xB7\xB8 2.log\n"},
        ListCase{"EmptyFolder", {}, ""}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return info.param.label; });

// Names that are not UTF-8: listed as they are decoded (valid UTF-8, else CP949), in the order
// of that text, and fetched by the name --list printed.
TEST_F(ServerExportTest, ListsAndFetchesCp949NamesByTheirText)
{
    const QByteArray ga = "\xB0\xA1.log";             // "가.log" in CP949
    const QByteArray da = "\xB4\xD9.log";             // "다.log" in CP949
    const QByteArray georae = "\xB0\xC5\xB7\xA1.log"; // "거래.log" in CP949
    const QByteArray log = readFile(fixture(u"handmade.log"_s));
    server.writeLogNamedBy(da, "x\n");
    server.writeLog(u"나.log"_s, "x\n");
    server.writeLogNamedBy(ga, "x\n");
    server.writeLogNamedBy(georae, log);
    // The listing mixes CP949 and UTF-8 names in an order unlike the sorted one, so the test shows
    // the tool sorts by the decoded text.
    server.setListingOrder(QList<QByteArray>{da, QByteArray("나.log"), georae, ga});

    const ProcessResult listed = tool({u"--list"_s});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(text(listed.out), u"가.log\n거래.log\n나.log\n다.log\n"_s);

    // A local export of the same bytes under the decoded name gives the CSV the fetch must equal.
    const ProcessResult local =
        exportTool({u"--name"_s, u"거래.log"_s, localCopy(u"copy.log"_s, log)});
    ASSERT_EQ(local.exitCode, 0) << local.err.toStdString();
    const ProcessResult fetched = tool({u"--server"_s, u"거래.log"_s});
    EXPECT_EQ(fetched.exitCode, 0) << fetched.err.toStdString();
    EXPECT_EQ(fetched.out, local.out);
    // The RETR must name the file by its bytes on the server, shown as the server's command log
    // renders them, not by the text --list printed.
    EXPECT_TRUE(server.commands().contains(u"RETR "_s + QString::fromUtf8(georae)));
}

// ---- --server gives the bytes a local export of the same file gives

struct SameCsvCase
{
    const char *label;
    // `genlogOptions` are passed to the generator program. `options` go to both exports alike, so
    // window and limit apply the same to each.
    QStringList genlogOptions; // empty: the hand-made fixture
    QStringList options;
};

void PrintTo(const SameCsvCase &c, std::ostream *os)
{
    *os << c.label;
}

class SameCsvTest : public ServerExportTest, public ::testing::WithParamInterface<SameCsvCase>
{
};

TEST_P(SameCsvTest, ServerExportEqualsTheLocalExportByteForByte)
{
    const SameCsvCase &c = GetParam();
    // A name with blanks and Hangul tests how the name is passed to the server.
    const QString name = u"2024 05 01 로그.log"_s;
    const QByteArray bytes = c.genlogOptions.isEmpty() ? readFile(fixture(u"handmade.log"_s))
                                                       : generated(c.genlogOptions);
    ASSERT_FALSE(bytes.isEmpty());
    server.writeLog(name, bytes);

    const ProcessResult local =
        exportTool(c.options + QStringList{u"--name"_s, name, localCopy(u"copy.log"_s, bytes)});
    ASSERT_EQ(local.exitCode, 0) << local.err.toStdString();
    // More than the header and one row, so the byte comparison covers real data.
    ASSERT_GT(rows(local.out).size(), 2);

    const ProcessResult fetched = tool(c.options + QStringList{u"--server"_s, name});
    EXPECT_EQ(fetched.exitCode, 0);
    EXPECT_EQ(fetched.err, QByteArray());
    EXPECT_EQ(fetched.out, local.out);
    // The transfer must use binary mode; the Utf16WithLoneCr case is the one a text-mode transfer
    // would break.
    EXPECT_TRUE(server.commands().contains(u"TYPE I"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, SameCsvTest,
    ::testing::Values(
        SameCsvCase{"HandMadeFixture", {}, {}},
        // A text-mode transfer would turn the lone CRs into CR LF and break the
        // UTF-16 code units whose bytes look like line ends.
        SameCsvCase{"Utf16WithLoneCr",
                    {u"--seed"_s, u"5"_s, u"--stocks"_s, u"30"_s, u"--lines"_s, u"2000"_s,
                     u"--encoding"_s, u"utf16le-bom"_s, u"--eol"_s, u"cr"_s},
                    {}},
        SameCsvCase{"Cp949WithWindowAndLimit",
                    {u"--seed"_s, u"9"_s, u"--stocks"_s, u"30"_s, u"--lines"_s, u"2000"_s,
                     u"--encoding"_s, u"cp949"_s, u"--eol"_s, u"crlf"_s},
                    {u"--from"_s, u"09:30:00"_s, u"--to"_s, u"14:00:00"_s, u"--limit"_s, u"5"_s}}),
    [](const ::testing::TestParamInfo<SameCsvCase> &info) { return info.param.label; });

TEST_F(ServerExportTest, TitleDefaultsToTheServerName)
{
    const QString name = u"day 1.log"_s;
    server.writeLog(name, readFile(fixture(u"handmade.log"_s)));

    const ProcessResult defaulted = tool({u"--server"_s, name});
    ASSERT_EQ(defaulted.exitCode, 0) << defaulted.err.toStdString();
    // Column 34 is read as the title column.
    const QList<QByteArray> titles = column(defaulted.out, 34);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), "day 1.log");
    for (const QByteArray &title : titles) // the name, then the stock's details after it
        EXPECT_TRUE(title == "day 1.log" || title.startsWith("day 1.log ")) << title.toStdString();

    // --name replaces the server name in the titles.
    const ProcessResult named = tool({u"--name"_s, u"other.log"_s, u"--server"_s, name});
    ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(column(named.out, 34).first(), "other.log");
}

// ---- The day-log cache

// The count in "네트워크로 받은 데이터: N 바이트." of a --verbose line.
qint64 networkBytesSaid(const QString &line)
{
    static const QRegularExpression said(u"네트워크로 받은 데이터: (\\d+) 바이트\\."_s);
    const QRegularExpressionMatch match = said.match(line);
    // Gives -1 when the sentence is absent, so a missing report can never pass as a count of 0.
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

TEST_F(ServerExportTest, RerunsOfAGrowingLogBringOnlyWhatIsNew)
{
    const QString name = u"today.log"_s;
    const QByteArray first = generated({u"--seed"_s, u"3"_s, u"--stocks"_s, u"20"_s, u"--lines"_s,
                                        u"3000"_s, u"--encoding"_s, u"cp949"_s});
    const QByteArray more = generated({u"--seed"_s, u"4"_s, u"--stocks"_s, u"20"_s, u"--lines"_s,
                                       u"300"_s, u"--encoding"_s, u"cp949"_s});
    // The first log must be well over 64 KiB, since a rerun of the grown log also brings back the
    // last 64 KiB held in the cache.
    ASSERT_GT(first.size(), 2 * 64 * 1024);
    // The file's time is set an hour back, and the grown run moves it 60 seconds on, so the change
    // of time is marked on the server.
    const QDateTime hourAgo =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    server.writeLog(name, first);
    server.setLogModified(name, hourAgo);
    const QStringList arguments{u"--server"_s, u"--verbose"_s, name};

    struct Run
    {
        const char *label;
        QByteArray log;         // what the server holds for the run
        const char16_t *saying; // in the --verbose line
        qint64 expectedNetwork; // bytes over the network
    };
    const QList<Run> runs{
        {"first", first, u"파일 전체를 받았습니다", first.size()},
        {"unchanged", first, u"캐시에 있는 사본을 그대로 썼습니다", 0},
        {"grown", first + more, u"새로 덧붙은 ", more.size() + 64 * 1024},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.label);
        // Only the grown run holds a log of another size. The server copy is extended by `more`,
        // so it matches `run.log`, which is first + more.
        if (run.log.size() != first.size()) {
            server.appendLog(name, more);
            server.setLogModified(name, hourAgo.addSecs(60));
        }
        const qint64 before = server.bytesSent();
        const ProcessResult result = tool(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QString err = text(result.err);
        SCOPED_TRACE(err.toStdString());
        const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
        // With --verbose, a successful fetch writes exactly one line to stderr.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(u"velmorant-export: \"today.log\": "_s));
        EXPECT_TRUE(lines[0].contains(QString::fromUtf16(run.saying)));
        EXPECT_EQ(server.bytesSent() - before, run.expectedNetwork);
        EXPECT_EQ(networkBytesSaid(lines[0]), run.expectedNetwork);

        const ProcessResult local =
            exportTool({u"--name"_s, name, localCopy(u"copy.log"_s, run.log)});
        ASSERT_EQ(local.exitCode, 0) << local.err.toStdString();
        // Whatever the cache did, the CSV must equal that of a local export of the whole file as
        // the server holds it.
        EXPECT_EQ(result.out, local.out) << "the same CSV as the whole file gives";
    }
}

TEST_F(ServerExportTest, ACacheFolderThatCannotBeMadeCostsOnlyTheCache)
{
    const QByteArray log = readFile(fixture(u"handmade.log"_s));
    server.writeLog(u"a.log"_s, log);
    // Where the cache folder would go there is a file.
    const QString blocker = QFileInfo(cacheFolder()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const ProcessResult result = tool({u"--server"_s, u"a.log"_s});
    const ProcessResult local = exportTool({u"--name"_s, u"a.log"_s, localCopy(u"a.log"_s, log)});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, local.out);
    const QStringList lines = text(result.err).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << result.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"velmorant-export: "_s));
    // The one warning line names the cache folder that could not be made, and the export still
    // gives the full CSV.
    EXPECT_TRUE(lines[0].contains(cacheFolder())) << lines[0].toStdString();
}

struct NoCacheCase
{
    const char *label;
    QMap<QString, QString> settings;
    QStringList options;
};

void PrintTo(const NoCacheCase &c, std::ostream *os)
{
    *os << c.label;
}

class NoCacheTest : public ServerExportTest, public ::testing::WithParamInterface<NoCacheCase>
{
};

// With the cache off, both rounds transfer the whole file, and no cache folder may exist
// afterwards.
TEST_P(NoCacheTest, FetchesTheWholeFileEachTimeAndKeepsNothing)
{
    const QByteArray log = readFile(fixture(u"handmade.log"_s));
    server.writeLog(u"a.log"_s, log);
    values.more = GetParam().settings;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const qint64 before = server.bytesSent();
        const ProcessResult result =
            tool(GetParam().options + QStringList{u"--verbose"_s, u"--server"_s, u"a.log"_s});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The second round also costs the full size: nothing was kept from the first.
        EXPECT_EQ(server.bytesSent() - before, log.size());
        EXPECT_TRUE(text(result.err).contains(u"캐시를 쓰지 않음"_s)) << result.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(cacheFolder()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NoCacheTest,
    ::testing::Values(NoCacheCase{"option", {}, {u"--no-cache"_s}},
                      NoCacheCase{"settings_file", {{u"cache"_s, u"off"_s}}, {}},
                      NoCacheCase{"settings_file_in_capitals", {{u"cache"_s, u"OFF"_s}}, {}}),
    [](const ::testing::TestParamInfo<NoCacheCase> &info) { return info.param.label; });

// ---- Failures of the server: status 3, the reason on stderr, nothing on stdout

struct FailureCase
{
    const char *label;
    // Options for the test server of this case, given to the fixture's constructor.
    FtpTestServer::Options server;
    std::function<void(SettingsValues &)> adjust;
    QStringList arguments;
    QStringList expected;    // in the message
    // Searched in both lines of stderr, ignoring letter case.
    QStringList absent = {}; // on neither line, in any letter case
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.label;
}

class ServerFailureTest : public ServerExportTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // GetParam is used in the constructor so the server starts with the case's options before the
    // fixture reads its credentials.
    ServerFailureTest() : ServerExportTest(GetParam().server) {}
};

// One line of message; libcurl's own account, when there is one, on a line of its own after it.
TEST_P(ServerFailureTest, EndsWithStatusThreeAndOneLineWithoutThePassword)
{
    const FailureCase &c = GetParam();
    server.writeLog(u"a.log"_s, readFile(fixture(u"handmade.log"_s)));
    // `adjust` runs before tool(), which writes the settings, so its changes reach the tool.
    if (c.adjust)
        c.adjust(values);

    const ProcessResult result = tool(c.arguments);
    EXPECT_EQ(result.exitCode, ExitServer);
    EXPECT_EQ(result.out, QByteArray());
    const QString all = text(result.err);
    SCOPED_TRACE(all.toStdString());
    EXPECT_TRUE(all.endsWith(u'\n'));
    const QStringList lines = all.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 1);
    // One or two lines: the message, then optionally the detail line checked below.
    ASSERT_LE(lines.size(), 2);
    const QString message = lines.first();
    EXPECT_TRUE(message.startsWith(u"velmorant-export: "_s));
    if (lines.size() == 2) {
        EXPECT_TRUE(lines[1].startsWith(u"velmorant-export: 자세한 내용: "_s));
    }
    for (const QString &fragment : c.expected)
        EXPECT_TRUE(message.contains(fragment)) << fragment.toStdString();
    for (const QString &fragment : c.absent)
        EXPECT_FALSE(all.contains(fragment, Qt::CaseInsensitive)) << fragment.toStdString();
    // Neither the password in the settings, possibly WrongPassword, nor the server's own may
    // appear anywhere in stderr, in any case.
    for (const QString &password : {values.password, server.options().password})
        EXPECT_FALSE(all.contains(password, Qt::CaseInsensitive));
}

// Differs from the test server's password, so login fails. The two cases that use it require
// "******" in the message.
const QString WrongPassword = u"Wrong-Pw-3e"_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerFailureTest,
    ::testing::Values(FailureCase{"MissingFile",
                                  {},
                                  {},
                                  {u"--server"_s, u"20991231.log"_s},
                                  {u"\"20991231.log\""_s, u"받을 수 없습니다"_s, u"550"_s}},
                      FailureCase{"WrongPasswordEchoedByTheServer_Server",
                                  {.leakyAuth = true},
                                  [](SettingsValues &v) { v.password = WrongPassword; },
                                  {u"--server"_s, u"a.log"_s},
                                  {u"로그인할 수 없습니다"_s, u"******"_s}},
                      FailureCase{"WrongPasswordEchoedByTheServer_List",
                                  {.leakyAuth = true},
                                  [](SettingsValues &v) { v.password = WrongPassword; },
                                  {u"--list"_s},
                                  {u"로그인할 수 없습니다"_s, u"******"_s}},
                      FailureCase{"MissingFolder_List",
                                  {},
                                  [](SettingsValues &v) { v.folder = u"/HDD1/없는 폴더"_s; },
                                  {u"--list"_s},
                                  {u"/HDD1/없는 폴더"_s, u"이동할 수 없습니다"_s}},
                      FailureCase{"NothingListening",
                                  {},
                                  [](SettingsValues &v) {
                                      // A port on which nothing listens, so the connection itself
                                      // fails.
                                      v.port = QString::number(FtpTestServer::unusedPort());
                                  },
                                  {u"--server"_s, u"a.log"_s},
                                  {u"연결할 수 없습니다"_s}},
                      // The server answered and said no: no line may call that a timeout.
                      FailureCase{"RefusedAtTheGreeting_List",
                                  {.mode = FtpTestServer::Mode::Busy},
                                  {},
                                  {u"--list"_s},
                                  {u"거절"_s, u"421 Too many connections."_s},
                                  {u"timeout"_s, u"timed out"_s, u"응답하지 않습니다"_s}},
                      FailureCase{"RefusedOnCwd_Server",
                                  {.refuseCwd = true},
                                  {},
                                  {u"--server"_s, u"a.log"_s},
                                  {u"거절"_s, u"421 Too many connections."_s},
                                  {u"timeout"_s, u"timed out"_s, u"응답하지 않습니다"_s}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.label; });

// ---- Refused before the server is asked: bad settings (3) and bad arguments (2)

struct RefusedCase
{
    const char *label;
    std::function<void(SettingsValues &)> adjust;
    QStringList arguments;
    int exitCode;
    QStringList expected; // in the message
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.label;
}

class RefusedTest : public ServerExportTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// Bad settings end with status 3, bad arguments with 2. Either way nothing is printed to stdout
// and no command reaches the server.
TEST_P(RefusedTest, NothingReachesTheServer)
{
    const RefusedCase &c = GetParam();
    server.writeLog(u"a.log"_s, readFile(fixture(u"handmade.log"_s)));
    if (c.adjust)
        c.adjust(values);

    const ProcessResult result = tool(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, QByteArray());
    const QString message = text(result.err);
    SCOPED_TRACE(message.toStdString());
    EXPECT_TRUE(message.startsWith(u"velmorant-export: "_s));
    for (const QString &fragment : c.expected)
        EXPECT_TRUE(message.contains(fragment)) << fragment.toStdString();
    EXPECT_FALSE(message.contains(server.options().password, Qt::CaseInsensitive));
    EXPECT_EQ(server.commands(), QStringList{}); // not even a connection
}

const QString Usage = u"Usage: velmorant-export"_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTest,
    ::testing::Values(
        RefusedCase{"SettingsWithoutHost_List",
                    [](SettingsValues &v) { v.host.clear(); },
                    {u"--list"_s},
                    ExitServer,
                    {u"host"_s, u"settings.ini"_s}},
        RefusedCase{"SettingsWithoutHost_Server",
                    [](SettingsValues &v) { v.host.clear(); },
                    {u"--server"_s, u"a.log"_s},
                    ExitServer,
                    {u"host"_s, u"settings.ini"_s}},
        RefusedCase{"SettingsReadableByOthers",
                    [](SettingsValues &v) {
                        // Group and other read bits make the file readable by others, and the tool
                        // must refuse it with a hint to chmod 600.
                        v.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther;
                    },
                    {u"--server"_s, u"a.log"_s},
                    ExitServer,
                    {u"chmod 600"_s}},
        RefusedCase{"ListWithFile", {}, {u"--list"_s, u"a.log"_s}, ExitUsage, {Usage}},
        RefusedCase{"ListWithServer", {}, {u"--server"_s, u"--list"_s}, ExitUsage, {Usage}},
        RefusedCase{"ListWithReplayOption",
                    {},
                    {u"--list"_s, u"--codes"_s, u"111111"_s},
                    ExitUsage,
                    {u"--codes"_s, Usage}},
        RefusedCase{"ListWithValue", {}, {u"--list=yes"_s}, ExitUsage, {Usage}},
        RefusedCase{"ServerWithoutFile", {}, {u"--server"_s}, ExitUsage, {Usage}},
        RefusedCase{
            "ServerWithTwoFiles", {}, {u"--server"_s, u"a.log"_s, u"a.log"_s}, ExitUsage, {Usage}},
        RefusedCase{"CacheNeitherOnNorOff",
                    [](SettingsValues &v) { v.more[u"cache"_s] = u"maybe"_s; },
                    {u"--server"_s, u"a.log"_s},
                    ExitServer,
                    {u"cache"_s, u"maybe"_s, u"settings.ini"_s}},
        RefusedCase{"CacheSizeNotANumber",
                    [](SettingsValues &v) { v.more[u"cache_mb"_s] = u"4GB"_s; },
                    {u"--server"_s, u"a.log"_s},
                    ExitServer,
                    {u"cache_mb"_s, u"4GB"_s}},
        RefusedCase{"NoCacheWithoutServer",
                    {},
                    {u"--no-cache"_s, u"a.log"_s},
                    ExitUsage,
                    {u"--no-cache"_s, Usage}},
        RefusedCase{"VerboseWithoutServer",
                    {},
                    {u"--verbose"_s, u"a.log"_s},
                    ExitUsage,
                    {u"--verbose"_s, Usage}},
        RefusedCase{"ServerNameWithAFolder",
                    {},
                    {u"--server"_s, u"../velmorant_log/a.log"_s},
                    ExitUsage,
                    {u"../velmorant_log/a.log"_s}}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return info.param.label; });

// ---- Output that cannot be written: status 1, as for the CSV

struct UnwritableCase
{
    const char *label;
    QStringList arguments;
    const char *redirection; // of the shell: where standard output goes
};

void PrintTo(const UnwritableCase &c, std::ostream *os)
{
    *os << c.label;
}

class UnwritableOutputTest : public ServerExportTest,
                             public ::testing::WithParamInterface<UnwritableCase>
{
};

TEST_P(UnwritableOutputTest, EndsWithStatusOne)
{
    const UnwritableCase &c = GetParam();
    server.writeLog(u"a.log"_s, "x\n");
    writeSettings();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VELMORANT_VIEWER_CONFIG"_s, settingsPath());
    // With sh -c, the path of the export becomes "$0" and the arguments "$@". The shell applies
    // the redirection and exec replaces the shell with the tool, so the exit status is the tool's.
    // ">&-" closes standard output entirely.
    const QString command = u"exec \"$0\" \"$@\" "_s + QString::fromLatin1(c.redirection);
    const ProcessResult result =
        run(u"/bin/sh"_s,
            QStringList{u"-c"_s, command, QStringLiteral(VELMORANT_EXPORT_PATH)} + c.arguments,
            environment);
    // Status 1 whether the device is full or the output is closed.
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(text(result.err).startsWith(u"velmorant-export: "_s)) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutputTest,
    ::testing::Values(UnwritableCase{"help_to_a_full_device", {u"--help"_s}, "> /dev/full"},
                      UnwritableCase{"help_to_a_closed_output", {u"--help"_s}, ">&-"},
                      UnwritableCase{"list_to_a_full_device", {u"--list"_s}, "> /dev/full"},
                      UnwritableCase{"list_to_a_closed_output", {u"--list"_s}, ">&-"}),
    [](const ::testing::TestParamInfo<UnwritableCase> &info) { return info.param.label; });

TEST_F(ServerExportTest, HelpNamesTheSettingsFileAndTheCacheInUse)
{
    const ProcessResult result = tool({u"--help"_s});
    EXPECT_EQ(result.exitCode, 0);
    // --help must name the settings file given by VELMORANT_VIEWER_CONFIG and the cache folder
    // that XDG_CACHE_HOME points to, without contacting the server.
    EXPECT_TRUE(text(result.out).contains(settingsPath()));
    EXPECT_TRUE(text(result.out).contains(cacheFolder()));
    EXPECT_EQ(server.commands(), QStringList{});
}

} // namespace
