// The FTP client against a real FTP server on 127.0.0.1.
#include "server/FtpClient.h"

#include "FtpTestServer.h"
#include "FtpTestSettings.h"
#include "QtPrinting.h"
#include "ScopedEnv.h"
#include "platform/Clock.h"
#include "server/ServerError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <utility>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Members initialize in declaration order, so settings is built from a server that is already
// running; every test gets a new fixture and so an empty log folder.
class FtpClientTest : public ::testing::Test
{
protected:
    FtpTestServer server;
    ServerSettings settings = settingsFor(server);
};

TEST_F(FtpClientTest, ListsEveryNameInTheOrderTheServerSendsIt)
{
    const QStringList order{u"b.log"_s,     u"c.log"_s,  u"a.log"_s,
                            u"notes.txt"_s, u"README"_s, u"20240501.LOG"_s};
    for (const QString &name : order)
        server.writeLog(name, "x");
    // setListingOrder makes the server list names unsorted and with mixed extensions and letter
    // case. Equality then proves the client keeps the server's order and drops none of the names.
    server.setListingOrder(order);

    EXPECT_EQ(shownNames(listLogNames(settings, {}, shortTimeouts())), order);
}

TEST(FtpClientListingTest, LeavesOutTheFolderEntriesDotAndDotDot)
{
    FtpTestServer::Options options;
    options.listingWithDots = true; // "." and ".." first, as some servers send them
    FtpTestServer server(options);
    // These names start with dots but are not exactly "." or "..", so the client must filter on
    // whole names, not on a leading dot.
    const QStringList names{u"..b.log"_s, u".hidden"_s, u"a.log"_s, u"..."_s};
    for (const QString &name : names)
        server.writeLog(name, "x");
    server.setListingOrder(names);

    EXPECT_EQ(shownNames(listLogNames(settingsFor(server), {}, shortTimeouts())), names);
}

TEST_F(FtpClientTest, KeepsTheBytesOfANameThatIsNotUtf8AndFetchesByThem)
{
    const QByteArray georae = "\xB0\xC5\xB7\xA1.log"; // "거래.log" in CP949
    server.writeLogNamedBy(georae, "cp949 named\n");
    server.writeLog(u"거래.log"_s, "utf-8 named\n"); // the same text, other bytes
    // The two files show as the same text but differ in their bytes. Each listed DayLogName keeps
    // raw next to shown, and fetch of a DayLogName returns that exact file's contents, which
    // proves the raw bytes are what is sent.
    server.setListingOrder(QList<QByteArray>{georae, QByteArray("거래.log")});

    FtpClient client(settings, {}, shortTimeouts());
    const QList<DayLogName> listed = client.listNames();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].shown, u"거래.log"_s);
    EXPECT_EQ(listed[0].raw, georae);
    EXPECT_EQ(listed[1].shown, u"거래.log"_s);
    EXPECT_EQ(listed[1].raw, QByteArray("거래.log"));
    EXPECT_EQ(client.fetch(listed[0]), QByteArray("cp949 named\n"));
    EXPECT_EQ(client.fetch(listed[1]), QByteArray("utf-8 named\n"));
}

TEST_F(FtpClientTest, ListsAnEmptyFolderAsNoNames)
{
    // An empty folder lists as an empty QStringList, not as an error.
    EXPECT_EQ(shownNames(listLogNames(settings, {}, shortTimeouts())), QStringList{});
}

TEST_F(FtpClientTest, ReachesTheFolderHoweverItIsWritten)
{
    server.writeLog(u"a.log"_s, "x");
    // Trailing, doubled and missing leading slashes must all reach the same folder; SCOPED_TRACE
    // names the spelling that fails.
    for (const QString &folder : {u"/HDD1/velmorant_log"_s, u"/HDD1/velmorant_log/"_s,
                                  u"//HDD1//velmorant_log"_s, u"HDD1/velmorant_log"_s}) {
        SCOPED_TRACE(folder.toStdString());
        settings.folder = folder;
        EXPECT_EQ(shownNames(listLogNames(settings, {}, shortTimeouts())), QStringList{u"a.log"_s});
    }
}

TEST_F(FtpClientTest, TakesAMissingPasswordFromTheNetrcFile)
{
    server.writeLog(u"a.log"_s, "x");
    QTemporaryDir home;
    QFile netrc(home.filePath(u".netrc"_s));
    ASSERT_TRUE(netrc.open(QIODevice::WriteOnly));
    // The .netrc holds the real password for login viewer on 127.0.0.1. HOME points at the
    // temporary directory for env's lifetime, and settings' password is then emptied, so only the
    // netrc file can supply it.
    netrc.write("machine 127.0.0.1 login viewer password " + settings.password.toUtf8() + '\n');
    netrc.close();
    const ScopedEnv env("HOME", home.path());

    const QString password = std::exchange(settings.password, QString());
    EXPECT_EQ(shownNames(listLogNames(settings, {}, shortTimeouts())), QStringList{u"a.log"_s});

    // With an empty password and a login that has no netrc line, login must fail, and the message
    // must not reveal the password stored in the file.
    settings.user = u"someone-else"_s; // no netrc entry for this login
    try {
        listLogNames(settings, {}, shortTimeouts());
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        EXPECT_TRUE(error.message().contains(u"로그인할 수 없습니다"_s));
        EXPECT_FALSE(error.message().contains(password, Qt::CaseInsensitive));
    }
}

TEST_F(FtpClientTest, OneLoginServesListingAndFetchAndEndsWithQuit)
{
    server.writeLog(u"a.log"_s, "line\n");
    FtpClient client(settings, {}, shortTimeouts());
    EXPECT_FALSE(client.isConnected());

    client.connect();
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(shownNames(client.listNames()), QStringList{u"a.log"_s});
    EXPECT_EQ(client.fetch(u"a.log"_s), QByteArray("line\n"));
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
    EXPECT_FALSE(client.isConnected());

    // The server's command log must show exactly one USER and one CWD for both the listing and the
    // fetch, PASV and NLST for the listing, RETR for the fetch, and QUIT as the last command, sent
    // by disconnect.
    const QStringList commands = server.commands();
    EXPECT_EQ(withPrefix(commands, u"USER"_s), QStringList{u"USER viewer"_s});
    EXPECT_EQ(withPrefix(commands, u"CWD"_s), QStringList{u"CWD /HDD1/velmorant_log"_s});
    EXPECT_TRUE(commands.contains(u"PASV"_s));
    EXPECT_TRUE(commands.contains(u"NLST"_s));
    EXPECT_TRUE(commands.contains(u"RETR a.log"_s));
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.last(), u"QUIT"_s);
}

TEST_F(FtpClientTest, ReportsNotConnectedOnceTheServerIsGone)
{
    FtpClient client(settings, {}, shortTimeouts());
    client.connect();
    ASSERT_TRUE(client.isConnected());

    // After the server stops, isConnected is polled for up to 3000 ms of real time, so the client
    // must notice the lost connection on its own, without running another operation.
    server.stop();
    QElapsedTimer waited;
    waited.start();
    while (client.isConnected() && waited.elapsed() < 3000)
        QThread::msleep(10);
    EXPECT_FALSE(client.isConnected());
}

// The client's own waits run on its clock: here a virtual one that each pump moves on.
FtpCallbacks advancingEachPump(VirtualClock &clock, qint64 stepMs)
{
    FtpCallbacks callbacks;
    // The pump holds clock by reference, so the clock must outlive the callbacks. With stepMs 250,
    // the 1500 ms limits used below are crossed on the virtual clock after about six pumps,
    // however little real time passes.
    callbacks.pump = [&clock, stepMs] { clock.advance(stepMs); };
    callbacks.pumpInterval = 0ms;
    callbacks.clock = &clock;
    return callbacks;
}

TEST_F(FtpClientTest, StopsWaitingForAServerThatStopsAnswering)
{
    VirtualClock clock;
    FtpClient client(settings, advancingEachPump(clock, 250), FtpTimeouts{1500ms, 1500ms});
    client.connect();
    // The server stops answering only after login has succeeded, so listNames must fail on the
    // stall limit named in the message, not on a connect error.
    server.pause();

    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 start = clock.nowMs();
    try {
        client.listNames();
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        EXPECT_TRUE(error.message().contains(settings.address()));
        EXPECT_TRUE(error.message().contains(u"응답하지 않습니다"_s));
        EXPECT_TRUE(error.message().contains(u"1.5초 동안 받은 데이터가 없어"_s));
    }
    EXPECT_GT(clock.nowMs() - start, 1500); // the limit was reached on the client's clock
    EXPECT_LT(elapsed.elapsed(), 10'000);
    server.resume();
}

TEST_F(FtpClientTest, LogsOutQuicklyFromAServerThatStoppedAnswering)
{
    VirtualClock clock;
    // The first limit is 1.5 s and the second 120 s. disconnect must take longer than
    // FtpClient::logoutWait on the virtual clock but well under 120000 ms, so the goodbye is
    // awaited only for logoutWait.
    FtpClient client(settings, advancingEachPump(clock, 250), FtpTimeouts{1500ms, 120s});
    client.connect();
    server.pause();

    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 start = clock.nowMs();
    client.disconnect(); // the goodbye is not awaited for the long stall timeout
    EXPECT_FALSE(client.isConnected());
    EXPECT_GT(clock.nowMs() - start, FtpClient::logoutWait.count());
    EXPECT_LT(clock.nowMs() - start, 120'000);
    EXPECT_LT(elapsed.elapsed(), 10'000);
    server.resume();
}

TEST_F(FtpClientTest, FetchesEveryByteUnchangedInBinaryMode)
{
    // Every byte value from 0 to 255, then text with a lone LF, a CR LF and a lone CR: 274 bytes
    // repeated 64 times, 17536 in all. The fetch must return them unchanged, and the server must
    // have received TYPE I.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    // An ASCII-mode transfer would turn the lone LF and CR into CR LF.
    bytes += "one\ntwo\r\nthree\rend";
    bytes = bytes.repeated(64);
    server.writeLog(u"binary.log"_s, bytes);

    EXPECT_EQ(fetchLogBytes(settings, u"binary.log"_s, {}, shortTimeouts()), bytes);
    EXPECT_TRUE(server.commands().contains(u"TYPE I"_s));
}

TEST_F(FtpClientTest, FetchesAZeroByteLogAsNoBytes)
{
    server.writeLog(u"empty.log"_s, {});

    const QByteArray bytes = fetchLogBytes(settings, u"empty.log"_s, {}, shortTimeouts());
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(FtpClientTest, FetchesNamesWithBlanksSignsAndKoreanExactly)
{
    // These names have leading and trailing blanks, %, #, ?, +, ;, =, & and Korean text. Each file
    // holds its own name, so a fetch that reached another file or changed the name shows up as a
    // wrong content.
    const QStringList names{u"2024 05 01 주문 로그.log"_s, u"100% #1 ?.log"_s, u"a+b;c=d&e.log"_s,
                            u" leading and trailing .log "_s};
    for (const QString &name : names)
        server.writeLog(name, name.toUtf8() + '\n');

    FtpClient client(settings, {}, shortTimeouts());
    const QStringList listed = shownNames(client.listNames());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(listed.contains(name));
        EXPECT_EQ(client.fetch(name), name.toUtf8() + '\n');
    }
}

TEST_F(FtpClientTest, KeepsPumpingWhileWaitingAndReportsProgress)
{
    // The size is 3145745 bytes, not a round number, so the last progress report can be checked
    // against an exact total.
    QByteArray bytes(3 * 1024 * 1024 + 17, 'x');
    for (qsizetype i = 0; i < bytes.size(); i += 4099)
        bytes[i] = '\n';
    server.writeLog(u"big.log"_s, bytes);

    int pumps = 0;
    QList<std::pair<qint64, qint64>> reports;
    // The aggregate fields here are, in order, pump, progress and pumpInterval; a 0ms interval
    // lets the pump run as often as the client allows.
    FtpCallbacks callbacks{[&] { ++pumps; },
                           [&](qint64 received, qint64 total) {
                               reports.append({received, total});
                           },
                           0ms};
    EXPECT_EQ(fetchLogBytes(settings, u"big.log"_s, callbacks, shortTimeouts()), bytes);

    EXPECT_GT(pumps, 0);
    ASSERT_FALSE(reports.isEmpty());
    // The final report must be received equal to total equal to the file size, and received must
    // never decrease from one report to the next.
    EXPECT_EQ(reports.last(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
}

TEST_F(FtpClientTest, AnExceptionFromThePumpAbandonsTheOperation)
{
    struct Interrupted
    {
    };
    // The first pump throws a type unrelated to ServerError. It must leave listNames unchanged and
    // leave the client disconnected. Later pumps don't throw, so the second listNames must connect
    // again and succeed.
    int pumps = 0;
    FtpClient client(settings,
                     {[&] {
                          if (++pumps == 1)
                              throw Interrupted{};
                      },
                      {},
                      0ms},
                     shortTimeouts());

    EXPECT_THROW(client.listNames(), Interrupted);
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(shownNames(client.listNames()), QStringList{}); // the client works again afterwards
}

TEST_F(FtpClientTest, CallsFromThePumpDuringAnOperationAreSafe)
{
    const QByteArray bytes(1024 * 1024, 'x');
    server.writeLog(u"a.log"_s, bytes);
    // The pump closure needs the client it is passed to, so self is filled in only after
    // construction; the pump first runs during fetch, after self is set.
    FtpClient *self = nullptr;
    bool nestedRefused = false;
    int pumps = 0;
    FtpClient client(settings,
                     {[&] {
                          // Only the first pump reenters. The nested listNames must throw
                          // ServerError instead of running, and the disconnect takes effect only
                          // after the fetch: the fetch still returns every byte, QUIT is last and
                          // no NLST ever reaches the server.
                          if (++pumps != 1)
                              return;
                          try {
                              self->listNames();
                          } catch (const ServerError &) {
                              nestedRefused = true;
                          }
                          self->disconnect();
                      },
                      {},
                      0ms},
                     shortTimeouts());
    self = &client;

    EXPECT_EQ(client.fetch(u"a.log"_s), bytes); // the running fetch is not disturbed
    EXPECT_TRUE(nestedRefused);
    EXPECT_FALSE(client.isConnected()); // the disconnect came after it
    const QStringList commands = server.commands();
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.last(), u"QUIT"_s);
    EXPECT_EQ(withPrefix(commands, u"NLST"_s), QStringList{});
}

// ---- Names that cannot be sent as one FTP argument

struct RefusedName
{
    const char *label;
    QString name;
};

void PrintTo(const RefusedName &c, std::ostream *out)
{
    *out << c.label;
}

class RefusedNameTest : public ::testing::TestWithParam<RefusedName>
{
protected:
    FtpTestServer server;
    ServerSettings settings = settingsFor(server);
};

TEST_P(RefusedNameTest, IsRefusedBeforeAnythingIsSent)
{
    server.writeLog(u"a.log"_s, "a");
    server.writeLog(u"b.log"_s, "b");
    const QString name = GetParam().name;

    // Each name contains CR, LF or NUL, contains a slash, or is empty. fetchLogBytes must throw
    // before it even connects, so the server records no command at all.
    EXPECT_THROW(fetchLogBytes(settings, name, {}, shortTimeouts()), ServerError);
    EXPECT_EQ(server.commands(), QStringList{}); // not even a connection

    FtpClient client(settings, {}, shortTimeouts());
    client.connect();
    try {
        client.fetch(name);
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        // On an already connected client, the refusal must keep the connection, send no RETR, SIZE
        // or DELE, and produce a message without CR or LF, whatever the name held.
        EXPECT_FALSE(error.message().contains(u'\r') || error.message().contains(u'\n'));
    }
    EXPECT_TRUE(client.isConnected());
    const QStringList commands = server.commands();
    EXPECT_EQ(withPrefix(commands, u"RETR"_s), QStringList{});
    EXPECT_EQ(withPrefix(commands, u"SIZE"_s), QStringList{});
    EXPECT_EQ(withPrefix(commands, u"DELE"_s), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(RefusedName{"crlf_then_command", u"a.log\r\nRETR b.log"_s},
                      RefusedName{"trailing_lf", u"a.log\n"_s},
                      RefusedName{"lone_cr", u"a.log\rDELE b.log"_s},
                      RefusedName{"nul", u"a.log"_s + QChar(u'\0') + u"x"_s},
                      RefusedName{"slash", u"../HDD1/velmorant_log/a.log"_s},
                      RefusedName{"empty", QString()}),
    [](const ::testing::TestParamInfo<RefusedName> &info) { return info.param.label; });

TEST(FtpClientWaitTest, ASlowButSteadyTransferOutlastsTheStallTimeout)
{
    FtpTestServer::Options options;
    options.dripIntervalMs = 30; // 4096 bytes, a pause, 4096 bytes, ...
    FtpTestServer server(options);
    const QByteArray bytes(10 * 4096, 'x');
    server.writeLog(u"slow.log"_s, bytes);

    // A second passes with every pump at which more bytes have come: every pause is shorter
    // than the stall limit, the whole transfer several times longer.
    VirtualClock clock;
    qint64 received = 0;
    qint64 counted = 0;
    FtpCallbacks callbacks;
    callbacks.clock = &clock;
    callbacks.pumpInterval = 0ms;
    callbacks.progress = [&](qint64 bytesSoFar, qint64) { received = bytesSoFar; };
    // The clock moves 1000 ms only at a pump that finds new bytes, never during a pause, so each
    // pause stays under the 1500 ms stall limit. Ten 4096-byte pieces still carry the clock past
    // 3000 ms without a stall error.
    callbacks.pump = [&] {
        if (received != counted) {
            counted = received;
            clock.advance(1000);
        }
    };
    EXPECT_EQ(
        fetchLogBytes(settingsFor(server), u"slow.log"_s, callbacks, FtpTimeouts{1500ms, 1500ms}),
        bytes);
    EXPECT_GT(clock.nowMs(), 3000);
}

TEST(FtpClientWaitTest, KeepsPumpingWhileTheServerIsSilent)
{
    FtpTestServer::Options options;
    options.mode = FtpTestServer::Mode::Silent;
    FtpTestServer server(options);
    // The connect limit is far off: only the pump, at its tenth call, ends the wait.
    struct EnoughPumps
    {
    };
    int pumps = 0;
    // The pump runs every 25ms and FtpTimeouts{} leaves the default limits, so only the pump's
    // throw can end connect.
    FtpClient client(settingsFor(server),
                     {[&] {
                          if (++pumps == 10)
                              throw EnoughPumps{};
                      },
                      {},
                      25ms},
                     FtpTimeouts{});

    EXPECT_THROW(client.connect(), EnoughPumps);
    // Exactly 10 calls: connect pumps while it waits for the silent server's greeting, and no pump
    // runs after the tenth one throws.
    EXPECT_EQ(pumps, 10);
    EXPECT_FALSE(client.isConnected());
}

} // namespace
