// What the client takes from a server that is hostile or merely busy: a day log that grows
// while it is fetched arrives whole, a transfer shorter than the server said is an error, and
// neither a listing nor a fetch may grow without bound.
#include "FtpTestServer.h"
#include "FtpTestSettings.h"
#include "QtPrinting.h"
#include "server/FtpClient.h"
#include "server/ServerError.h"

#include <gtest/gtest.h>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Sizes are in binary megabytes: the limits set below in MB are compared with sizes built from
// this.
constexpr qint64 MiB = 1024 * 1024;

// A transfer that would run past every limit the client should have ends the test instead of
// filling the machine's memory.
struct Runaway
{
};

// The progress callback throws Runaway once more than the given number of bytes has arrived.
// Runaway is not a ServerError, so it passes the tests' catch blocks and gtest reports the test as
// failed by an uncaught exception.
FtpCallbacks stoppingAfter(qint64 bytes)
{
    FtpCallbacks callbacks;
    callbacks.progress = [bytes](qint64 received, qint64) {
        if (received > bytes)
            throw Runaway{};
    };
    return callbacks;
}

// Bytes of 'x' with a newline at every hundredth (indices 99, 199, …), so lines are 99 characters
// plus the newline; 200,000 bytes make exactly 2,000 lines.
QByteArray dayLog(qint64 size)
{
    QByteArray bytes(size, 'x');
    for (qsizetype i = 99; i < bytes.size(); i += 100)
        bytes[i] = '\n';
    return bytes;
}

// After answering SIZE with 200,000 the server appends 5,000 'g' bytes, so the fetch must read to
// the end of the transfer and return all 205,000.
TEST(GrowingDayLogTest, ArrivesWholeWithWhatWasWrittenAfterItsSize)
{
    FtpTestServer::Options options;
    options.growOnSizeBytes = 5000; // the engine writes on between SIZE and RETR
    FtpTestServer server(options);
    const QByteArray written = dayLog(200'000);
    server.writeLog(u"today.log"_s, written);

    const QByteArray fetched =
        fetchLogBytes(settingsFor(server), u"today.log"_s, {}, shortTimeouts());
    EXPECT_EQ(fetched.size(), written.size() + 5000);
    EXPECT_EQ(fetched, written + QByteArray(5000, 'g'));
}

struct ShortCase
{
    const char *label;
    FtpTestServer::Options server;
};

void PrintTo(const ShortCase &c, std::ostream *out)
{
    *out << c.label;
}

// The server sends 1,000 bytes fewer than it announces. With sizeKnown false it answers no SIZE
// and gives the size in its 150 reply instead.
FtpTestServer::Options shortServer(bool sizeKnown)
{
    FtpTestServer::Options options;
    options.shortByBytes = 1000;
    options.noSize = !sizeKnown;
    options.announceSizeIn150 = !sizeKnown;
    return options;
}

class ShortTransferTest : public ::testing::TestWithParam<ShortCase>
{
};

// The server announces 100,000 bytes and sends 99,000.
TEST_P(ShortTransferTest, IsAnErrorAndNeverPartOfTheLog)
{
    FtpTestServer server(GetParam().server);
    server.writeLog(u"a.log"_s, dayLog(100'000));
    ServerSettings settings = settingsFor(server);
    try {
        const QByteArray bytes = fetchLogBytes(settings, u"a.log"_s, {}, shortTimeouts());
        ADD_FAILURE() << "no error, " << bytes.size() << " bytes";
    } catch (const ServerError &error) {
        const QString message = error.message();
        SCOPED_TRACE(message.toStdString());
        // The message must name the server's address, the file in quotes, the bytes received and
        // the bytes announced.
        EXPECT_TRUE(message.contains(settings.address()));
        EXPECT_TRUE(message.contains(u"\"a.log\""_s));
        EXPECT_TRUE(message.contains(u"99000"_s));  // received
        EXPECT_TRUE(message.contains(u"100000"_s)); // announced
    }
}

INSTANTIATE_TEST_SUITE_P(Announcements, ShortTransferTest,
                         ::testing::Values(ShortCase{"by_size", shortServer(true)},
                                           ShortCase{"by_the_150_reply", shortServer(false)}),
                         [](const ::testing::TestParamInfo<ShortCase> &info) {
                             return info.param.label;
                         });

// ---- Limits

TEST(TransferLimitTest, AListingWithoutEndStopsAt64MB)
{
    // A listing that never ends. The safety stop is 256 MiB, four times the 64 MB cap, so a client
    // without the cap ends by Runaway rather than by a ServerError.
    FtpTestServer::Options options;
    options.endlessListing = true;
    FtpTestServer server(options);
    ServerSettings settings = settingsFor(server);

    try {
        FtpClient client(settings, stoppingAfter(256 * MiB), shortTimeouts());
        client.listNames();
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        SCOPED_TRACE(error.message().toStdString());
        EXPECT_TRUE(error.message().contains(settings.address()));
        EXPECT_TRUE(error.message().contains(u"64 MB"_s));
    }
}

// One fetch-limit row: how the test server behaves, the max_fetch_mb setting, and whether the
// client must refuse from the announced size before ever sending RETR.
struct FetchLimitCase
{
    const char *label;
    FtpTestServer::Options server;
    int maxFetchMb;
    bool refusedBeforeRetr; // by the size the server announced
};

void PrintTo(const FetchLimitCase &c, std::ostream *out)
{
    *out << c.label;
}

// No SIZE answer and data that never ends, so only counting the bytes received can stop the fetch.
FtpTestServer::Options endlessWithoutSize()
{
    FtpTestServer::Options options;
    options.noSize = true;
    options.endlessFetch = true;
    return options;
}

// SIZE answers the given size while the data never ends.
FtpTestServer::Options announcing(qint64 size)
{
    FtpTestServer::Options options;
    options.fakeSize = size;
    options.endlessFetch = true;
    return options;
}

class FetchLimitTest : public ::testing::TestWithParam<FetchLimitCase>
{
};

TEST_P(FetchLimitTest, EndsWithAMessageNamingTheLimitAndTheServer)
{
    const FetchLimitCase &c = GetParam();
    FtpTestServer server(c.server);
    // A 3 MiB log, larger than the limits of the first two rows.
    server.writeLog(u"a.log"_s, dayLog(3 * MiB));
    ServerSettings settings = settingsFor(server);
    settings.maxFetchMb = c.maxFetchMb;

    try {
        FtpClient client(settings, stoppingAfter(512 * MiB), shortTimeouts());
        client.fetch(u"a.log"_s);
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        const QString message = error.message();
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains(settings.address()));
        EXPECT_TRUE(message.contains(u"\"a.log\""_s));
        EXPECT_TRUE(message.contains(QString::number(c.maxFetchMb) + u" MB"_s));
        EXPECT_TRUE(message.contains(u"max_fetch_mb"_s));
    }
    // The RETR commands the server received; rows refused by the announced size must have sent
    // none.
    const QStringList retrieved = withPrefix(server.commands(), u"RETR"_s);
    EXPECT_EQ(retrieved.isEmpty(), c.refusedBeforeRetr) << retrieved.join(u", "_s).toStdString();
}

// The first row has a limit of 2 MB and no size, so RETR is sent and the count stops it. The
// second has the real 3 MiB size against 1 MB. The third has a fake 5 GiB against the default 1024
// MB. In the last two the size alone causes the refusal.
INSTANTIATE_TEST_SUITE_P(Limits, FetchLimitTest,
                         ::testing::Values(FetchLimitCase{"without_size_and_without_end",
                                                          endlessWithoutSize(), 2, false},
                                           FetchLimitCase{"announced_above_the_limit", {}, 1, true},
                                           FetchLimitCase{"announced_5_gib_against_the_default",
                                                          announcing(5 * 1024 * MiB), 1024, true}),
                         [](const ::testing::TestParamInfo<FetchLimitCase> &info) {
                             return info.param.label;
                         });

// A log of exactly 1 MiB with max_fetch_mb set to 1 arrives whole, so a size equal to the limit is
// allowed.
TEST(TransferLimitTest, AFetchUpToTheLimitArrives)
{
    FtpTestServer server;
    const QByteArray bytes = dayLog(1 * MiB); // exactly the limit
    server.writeLog(u"a.log"_s, bytes);
    ServerSettings settings = settingsFor(server);
    settings.maxFetchMb = 1;
    EXPECT_EQ(fetchLogBytes(settings, u"a.log"_s, {}, shortTimeouts()), bytes);
}

} // namespace
