// The password never reaches a message, whichever form the server echoes it in and wherever
// the program took it from; and the user's netrc file is read only when it is a regular file.
#include "FtpTestServer.h"
#include "FtpTestSettings.h"
#include "QtPrinting.h"
#include "ScopedEnv.h"
#include "platform/testing/Fifo.h"
#include "server/FtpClient.h"
#include "server/ServerError.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Whether a message shows the secret or a recognisable piece of it: the whole in any letter
// case, the whole with its control characters blanked, or its first three characters.
bool shows(const QString &message, const QString &secret)
{
    QString blanked = secret;
    for (QChar &c : blanked) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    for (const QString &form : {secret, blanked, secret.first(3), blanked.first(3)}) {
        if (message.contains(form, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void writeNetrc(const QString &home, const QByteArray &text)
{
    QFile netrc(home + u"/.netrc"_s);
    ASSERT_TRUE(netrc.open(QIODevice::WriteOnly | QIODevice::Truncate));
    netrc.write(text);
}

struct EchoCase
{
    const char *label;
    bool upperCaseEcho;
    QString user;
    QString settingsPassword; // empty: the netrc file's
    QString netrcPassword;    // empty: no netrc file
};

void PrintTo(const EchoCase &c, std::ostream *out)
{
    *out << c.label;
}

class EchoedPasswordTest : public ::testing::TestWithParam<EchoCase>
{
};

TEST_P(EchoedPasswordTest, NeverReachesTheMessage)
{
    const EchoCase &c = GetParam();
    FtpTestServer::Options options;
    options.leakyAuth = !c.upperCaseEcho;
    options.leakyAuthUpperCase = c.upperCaseEcho;
    FtpTestServer server(options);
    QTemporaryDir home;
    if (!c.netrcPassword.isEmpty()) {
        writeNetrc(home.path(), "machine 127.0.0.1 login " + c.user.toUtf8() + " password " +
                                    c.netrcPassword.toUtf8() + '\n');
    }
    const ScopedEnv env("HOME", home.path());
    ServerSettings settings = settingsFor(server);
    settings.user = c.user;
    settings.password = c.settingsPassword;
    const QString secret = c.settingsPassword.isEmpty() ? c.netrcPassword : c.settingsPassword;

    try {
        listLogNames(settings, {}, shortTimeouts());
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        const QString message = error.message();
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains(u"로그인할 수 없습니다"_s));
        EXPECT_TRUE(message.contains(u"530"_s)); // the server's reply is still shown
        EXPECT_FALSE(shows(message, secret));
        EXPECT_FALSE(shows(QString::fromUtf8(error.what()), secret));
    }
    // The login went out with that password: the server really had it to echo.
    EXPECT_TRUE(server.commands().contains(u"PASS ******"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EchoedPasswordTest,
    ::testing::Values(
        EchoCase{"netrc_password", false, u"viewer"_s, {}, u"Qz8-Netrc-51"_s},
        EchoCase{"netrc_password_in_upper_case", true, u"viewer"_s, {}, u"Qz8-netrc-upper"_s},
        // "530 Login incorrect for " and this user put the password across the 300th byte.
        EchoCase{"across_the_cut", false, QString(271, u'u'), u"Qz8-Straddle-37"_s, {}},
        EchoCase{"with_a_tab", false, u"viewer"_s, u"Qz8\tTab-Pw-63"_s, {}},
        EchoCase{"upper_case_echo", true, u"viewer"_s, u"Qz8-lower-case"_s, {}}),
    [](const ::testing::TestParamInfo<EchoCase> &info) { return info.param.label; });

TEST(NetrcFileTest, AFifoInItsPlaceIsNotWaitedOn)
{
    FtpTestServer server;
    QTemporaryDir home;
    const std::string fifo = QFile::encodeName(home.filePath(u".netrc"_s)).toStdString();
    ASSERT_TRUE(testsystem::MakeFifo(fifo));
    const ScopedEnv env("HOME", home.path());
    ServerSettings settings = settingsFor(server);
    settings.password.clear();

    // Reading a FIFO would wait for a writer: one comes after a while, so that the test ends
    // either way, and says whether it was needed.
    std::atomic<bool> finished{false};
    std::atomic<bool> writerNeeded{false};
    std::thread writer([&] {
        using namespace std::chrono_literals;
        for (int i = 0; i < 300 && !finished; ++i)
            std::this_thread::sleep_for(10ms);
        if (testsystem::FifoHasWaitingReader(fifo))
            writerNeeded = true;
    });
    EXPECT_THROW(listLogNames(settings, {}, shortTimeouts()), ServerError); // no password
    finished = true;
    writer.join();
    EXPECT_FALSE(writerNeeded);
}

} // namespace
