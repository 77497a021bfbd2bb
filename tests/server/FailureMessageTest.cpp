// Failures of the FTP client against a real FTP server on 127.0.0.1, some of it scripted to
// misbehave: each message names the server, says what failed in Korean of its own and never
// shows the password.
#include "FtpTestServer.h"
#include "FtpTestSettings.h"
#include "QtPrinting.h"
#include "platform/Clock.h"
#include "server/FtpClient.h"
#include "server/ServerError.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// ---- Failures: each names the server and never shows the password

struct FailureCase
{
    const char *label;
    FtpTestServer::Options server;
    std::function<void(ServerSettings &)> adjust;
    QString fetchName; // empty: list the folder
    QStringList expected;
    QStringList unexpected = {}; // in neither the message nor the detail, in any letter case
    FtpTimeouts timeouts = shortTimeouts();
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.label;
}

FtpTestServer::Options silentServer()
{
    FtpTestServer::Options options;
    options.mode = FtpTestServer::Mode::Silent;
    return options;
}

FtpTestServer::Options stallingServer()
{
    FtpTestServer::Options options;
    options.stallAfterBytes = 4096;
    return options;
}

FtpTestServer::Options busyServer()
{
    FtpTestServer::Options options;
    options.mode = FtpTestServer::Mode::Busy;
    return options;
}

FtpTestServer::Options cwdRefusingServer()
{
    FtpTestServer::Options options;
    options.refuseCwd = true;
    return options;
}

FtpTestServer::Options droppingServer()
{
    FtpTestServer::Options options;
    options.dropAfterBytes = 64 * 1024;
    return options;
}

// The program's own words in a message: without the server's address, the folder, the file
// name and the server's reply, which it quotes. They are Korean, with no libcurl English.
QString ownWords(QString message, const ServerSettings &settings, const QString &name)
{
    const qsizetype reply = message.indexOf(u"(서버 응답: "_s);
    if (reply >= 0)
        message.truncate(reply);
    message.remove(settings.address());
    message.remove(settings.folder);
    if (!name.isEmpty())
        message.remove(name);
    return message;
}

bool hasLatinLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

FtpTestServer::Options leakyServer()
{
    FtpTestServer::Options options;
    options.leakyAuth = true;
    return options;
}

class FailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(FailureTest, EndsWithAClearErrorWithoutThePassword)
{
    const FailureCase &c = GetParam();
    FtpTestServer server(c.server);
    server.writeLog(u"big.log"_s, QByteArray(1024 * 1024, 'x'));
    ServerSettings settings = settingsFor(server);
    if (c.adjust)
        c.adjust(settings);

    // The stall watch's clock moves on only at a pump that finds the transfer begun and no
    // byte come since the pump before: a transfer that stops is found stalled at once, while
    // a busy machine, however slow to answer, never passes for a silent server.
    VirtualClock clock;
    qint64 received = 0;
    qint64 receivedAtLastPump = 0;
    FtpCallbacks callbacks;
    callbacks.progress = [&](qint64 bytes, qint64) { received = bytes; };
    callbacks.pump = [&] {
        if (received > 0 && received == receivedAtLastPump)
            clock.advance(500);
        receivedAtLastPump = received;
    };
    callbacks.clock = &clock;
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        if (c.fetchName.isEmpty())
            listLogNames(settings, callbacks, c.timeouts);
        else
            fetchLogBytes(settings, c.fetchName, callbacks, c.timeouts);
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        const QString message = error.message();
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains(settings.address()));
        for (const QString &fragment : c.expected)
            EXPECT_TRUE(message.contains(fragment)) << fragment.toStdString();
        for (const QString &fragment : c.unexpected) {
            EXPECT_FALSE(message.contains(fragment, Qt::CaseInsensitive)) << fragment.toStdString();
            EXPECT_FALSE(error.detail().contains(fragment, Qt::CaseInsensitive))
                << fragment.toStdString() << " in the detail " << error.detail().toStdString();
        }
        EXPECT_FALSE(hasLatinLetters(ownWords(message, settings, c.fetchName)));
        for (const QString &password : {settings.password, server.options().password}) {
            EXPECT_FALSE(message.contains(password, Qt::CaseInsensitive));
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(password, Qt::CaseInsensitive));
            EXPECT_FALSE(error.detail().contains(password, Qt::CaseInsensitive));
        }
    }
    EXPECT_LT(elapsed.elapsed(), 10'000); // a timeout ends the wait instead of a hang
}

TEST(FtpClientDetailTest, KeepsLibcurlsOwnAccountOutOfTheMessage)
{
    ServerSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = FtpTestServer::unusedPort();
    settings.user = u"viewer"_s;
    settings.password = u"Pw-9q!x7Zr"_s;
    try {
        listLogNames(settings, {}, shortTimeouts());
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        EXPECT_FALSE(error.detail().isEmpty()); // for standard error
        EXPECT_FALSE(error.message().contains(error.detail()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTest,
    ::testing::Values(
        FailureCase{"wrong_password",
                    {},
                    [](ServerSettings &s) { s.password = u"Wrong-Pw-3e"_s; },
                    {},
                    {u"로그인할 수 없습니다"_s, u"530"_s}},
        FailureCase{"server_echoing_the_password",
                    leakyServer(),
                    [](ServerSettings &s) { s.password = u"Echoed-Pw-51"_s; },
                    {},
                    {u"로그인할 수 없습니다"_s, u"******"_s}},
        FailureCase{"missing_folder",
                    {},
                    [](ServerSettings &s) { s.folder = u"/HDD1/없는 폴더"_s; },
                    {},
                    {u"/HDD1/없는 폴더"_s, u"이동할 수 없습니다"_s, u"550"_s}},
        FailureCase{"missing_file",
                    {},
                    {},
                    u"20991231.log"_s,
                    {u"\"20991231.log\""_s, u"받을 수 없습니다"_s, u"550"_s}},
        FailureCase{"nothing_listening",
                    {},
                    [](ServerSettings &s) { s.port = FtpTestServer::unusedPort(); },
                    {},
                    {u"연결할 수 없습니다"_s}},
        // Nothing ever answers: any connect limit gives the same failure, a short one soon.
        FailureCase{"silent_server",
                    silentServer(),
                    {},
                    {},
                    {u"응답하지 않습니다"_s, u"0.2초 안에 접속과 로그인을"_s},
                    {},
                    FtpTimeouts{200ms, 1500ms}},
        FailureCase{"stalled_transfer",
                    stallingServer(),
                    {},
                    u"big.log"_s,
                    {u"응답하지 않습니다"_s, u"받은 데이터가 없어"_s}},
        // 421: the server refuses and closes; it did answer, so neither the message nor
        // libcurl's detail may call it a timeout.
        FailureCase{"too_many_connections_at_the_greeting",
                    busyServer(),
                    {},
                    {},
                    {u"거절"_s, u"421 Too many connections."_s},
                    {u"응답하지 않습니다"_s, u"timeout"_s, u"timed out"_s}},
        FailureCase{"too_many_connections_on_cwd",
                    cwdRefusingServer(),
                    {},
                    {},
                    {u"거절"_s, u"421 Too many connections."_s},
                    {u"응답하지 않습니다"_s, u"timeout"_s, u"timed out"_s}},
        FailureCase{"dropped_transfer",
                    droppingServer(),
                    {},
                    u"big.log"_s,
                    {u"\"big.log\""_s, u"연결이 끊겼습니다"_s}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.label; });

} // namespace
