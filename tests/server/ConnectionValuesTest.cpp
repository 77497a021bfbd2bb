// Connection values and URLs: what is refused before connecting, and how names
// and folders are written into the URL.
#include "QtPrinting.h"
#include "server/FtpUrl.h"
#include "server/ServerError.h"

#include <gtest/gtest.h>

using namespace velmorant;
using namespace Qt::StringLiterals;

namespace {

// Only the host varies. User and password are fixed, and port and folder keep the ServerSettings
// defaults, which the URL test below shows to be 21 and /HDD1/velmorant_log.
ServerSettings withHost(const QString &host)
{
    ServerSettings settings;
    settings.host = host;
    settings.user = u"trader"_s;
    settings.password = u"Zx-81;pw"_s;
    return settings;
}

TEST(ConnectionValuesTest, AcceptsHostNamesAndAddresses)
{
    for (const QString &host : {u"log-server.example.kr"_s, u"192.168.0.10"_s, u"::1"_s,
                                u"[fe80::1]"_s, u"로그서버.한국"_s, u"LOGSRV_01"_s}) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_NO_THROW(checkConnectionValues(withHost(host)));
    }
}

TEST(ConnectionValuesTest, RefusesWhatWouldBreakTheUrlOrTheCommands)
{
    // Returns true only when checkConnectionValues throws ServerError; any other exception escapes
    // and fails the test. Each refusal is also checked never to repeat the password in its
    // message.
    const auto refused = [](const ServerSettings &settings) {
        try {
            checkConnectionValues(settings);
        } catch (const ServerError &error) {
            EXPECT_FALSE(error.message().contains(settings.password));
            return true;
        }
        return false;
    };
    // Each host either breaks the URL (space, @, /, :, ?, #) or carries CR LF that would start a
    // second FTP command. The empty host is refused as well.
    for (const QString &host : {u""_s, u"log server"_s, u"user@host"_s, u"host/path"_s,
                                u"host:2121"_s, u"host\r\nUSER x"_s, u"host?x"_s, u"host#x"_s}) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_TRUE(refused(withHost(host)));
    }
    ServerSettings settings = withHost(u"10.0.0.7"_s);
    settings.port = 0;
    EXPECT_TRUE(refused(settings));
    settings = withHost(u"10.0.0.7"_s);
    // CR LF in the user, password or folder would end the command and begin a DELE, so each field
    // is refused on its own.
    settings.user = u"trader\r\nDELE a.log"_s;
    EXPECT_TRUE(refused(settings));
    settings = withHost(u"10.0.0.7"_s);
    settings.password = u"Zx-81;pw\r\nDELE a.log"_s;
    EXPECT_TRUE(refused(settings));
    settings = withHost(u"10.0.0.7"_s);
    settings.folder = u"/HDD1\n/log"_s;
    EXPECT_TRUE(refused(settings));
}

TEST(ConnectionValuesTest, RefusesAPortWrittenIntoTheHost)
{
    for (const QString &host :
         {u"127.0.0.1:2121"_s, u"log-server.example.kr:21"_s, u"[::1]:2121"_s, u"[fe80::1]:21"_s}) {
        SCOPED_TRACE(host.toStdString());
        try {
            checkConnectionValues(withHost(host));
            ADD_FAILURE() << "accepted";
        } catch (const ServerError &error) {
            // The message must name port= and quote the host as it was typed.
            EXPECT_TRUE(error.message().contains(u"port="_s)) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(host));
        }
    }
}

TEST(ConnectionValuesTest, WritesEveryPathSegmentEscaped)
{
    ServerSettings settings = withHost(u"10.0.0.7"_s);
    // Under default settings the leading slash of the absolute folder is written as %2F, and the
    // later slashes stay separators. The next case shows the UTF-8 bytes, the space, # and ? each
    // percent-escaped.
    EXPECT_EQ(logFileUrl(settings, u"20240501.log"_s),
              "ftp://10.0.0.7:21/%2FHDD1/velmorant_log/20240501.log");
    EXPECT_EQ(logFileUrl(settings, u"주문 #1?.log"_s),
              "ftp://10.0.0.7:21/%2FHDD1/velmorant_log/%EC%A3%BC%EB%AC%B8%20%231%3F.log");

    settings.folder = u"/"_s;
    EXPECT_EQ(logFolderUrl(settings), "ftp://10.0.0.7:21/%2F/");
    settings.folder = u"logs/100%"_s;
    // A relative folder gets no %2F, and a literal % becomes %25 so it cannot be read as an
    // escape.
    EXPECT_EQ(logFolderUrl(settings), "ftp://10.0.0.7:21/logs/100%25/");
    settings.host = u"::1"_s;
    settings.port = 2121;
    // An IPv6 host is bracketed so that its colons are not taken for the port.
    EXPECT_EQ(serverRootUrl(settings), "ftp://[::1]:2121/");
}

} // namespace
