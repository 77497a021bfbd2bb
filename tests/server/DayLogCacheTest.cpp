// Day logs fetched through the cache from a real FTP server on 127.0.0.1, which counts the
// bytes it sends: what comes over the network, and that the bytes are always those a whole
// fetch brings.
#include "server/DayLogCache.h"

#include "FtpTestServer.h"
#include "FtpTestSettings.h"
#include "QtPrinting.h"
#include "platform/testing/FileOwner.h"
#include "server/DayLogFetcher.h"
#include "server/FtpClient.h"
#include "server/ServerError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;

namespace {

// MiB sizes the cache bounds below; 1 MiB is 1'048'576 bytes.
constexpr qint64 MiB = 1024 * 1024;
// Check is the length of cached tail that a growth fetch sends again: GrownLogTest expects REST at
// the cached size minus Check, and Check extra bytes.
constexpr qint64 Check = DayLogFetcher::EndCheckBytes;

// Lines of a day log, numbered from first, until the log holds at least size bytes.
QByteArray dayLog(qint64 size, int first = 0)
{
    // Whole lines are appended until size is reached, so the result can overrun size by part of a
    // line. Each line carries its index i, so logs built from different first values differ. For i
    // = 61 the time is 09:11:21: 10 + 61/60 % 50 = 11, and 10 + 61 % 50 = 21.
    QByteArray bytes;
    for (int i = first; bytes.size() < size; ++i) {
        bytes += "시간:09:" + QByteArray::number(10 + i / 60 % 50) + ':' +
                 QByteArray::number(10 + i % 50) + " 005930 현재가:71,000 줄 " +
                 QByteArray::number(i) + "\r\n";
    }
    return bytes;
}

// A fixed time an hour ago, to the second, as MDTM gives it.
QDateTime hourAgo()
{
    // The instant is static and computed on the first call, so every later call, and every addSecs
    // offset from it, compares equal within one run. Whole seconds keep it exact through MDTM.
    static const QDateTime time =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    return time;
}

QFileDevice::Permissions modeBits(const QString &path)
{
    // The mask keeps only the nine owner, group and other bits and drops Qt's extra User flags, so
    // results compare directly with Mode0700 and Mode0600.
    constexpr QFileDevice::Permissions bits =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & bits;
}

constexpr QFileDevice::Permissions Mode0700 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions Mode0600 = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One fetch and what the server sent for it.
struct Measured
{
    // sent is the server's count for this fetch alone, compared against what the fetcher reports
    // in networkBytes.
    FetchedDayLog fetched;
    qint64 sent = 0;
};

// Each fetch builds a fresh DayLogCache and FtpClient. State carried from one fetch to the next is
// therefore only what lies in the cache folder on disk and in the test server.
class CachedFetch
{
public:
    explicit CachedFetch(FtpTestServer::Options options = {}) : server(std::move(options)) {}

    // The folder lives inside the temporary root and is not created here; the cache makes it on
    // first use.
    QString cacheFolder() const { return m_root.filePath(u"day-logs"_s); }
    QString entryPath(const QString &name) const
    {
        // The file name comes from the cache key of these settings and the log name, which lets a
        // test reach one entry without listing the folder.
        return cacheFolder() + u'/' +
               DayLogCacheKey::of(settings, DayLogNameFromText(name)).fileName();
    }
    QStringList entries() const
    {
        // Hidden files are included so no file in the folder escapes a count, and name order makes
        // list comparisons stable.
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    FetchedDayLog fetch(const QString &name)
    {
        // cacheBytes is read at each fetch, so a test may lower it before fetching. Notes from the
        // cache accumulate in notes across fetches.
        DayLogCache cache(cacheFolder(), cacheBytes,
                          [this](const QString &note) { notes.append(note); });
        FtpClient client(settings, {}, shortTimeouts());
        return DayLogFetcher(client, &cache).fetch(DayLogNameFromText(name));
    }

    Measured measured(const QString &name)
    {
        // bytesSent only grows, so the difference across the fetch gives the bytes sent for it
        // alone.
        const qint64 before = server.bytesSent();
        Measured result;
        result.fetched = fetch(name);
        result.sent = server.bytesSent() - before;
        return result;
    }

    // Serves the bytes as name, last changed at the time given.
    void serve(const QString &name, const QByteArray &bytes, const QDateTime &modified)
    {
        server.writeLog(name, bytes);
        server.setLogModified(name, modified);
    }

    // server is declared before settings so that it is constructed first; settingsFor reads it in
    // settings' initializer.
    FtpTestServer server;
    ServerSettings settings = settingsFor(server);
    qint64 cacheBytes = 64 * MiB;
    QStringList notes;

private:
    // The temporary root and the cache folder inside it are removed when the fixture is destroyed.
    QTemporaryDir m_root;
};

class CachedFetchTest : public ::testing::Test, public CachedFetch
{
};

// Equal bytes, without printing megabytes when they differ.
::testing::AssertionResult sameBytes(const QByteArray &got, const QByteArray &expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    // Finds the first index where the two differ. If one is a prefix of the other, at ends at the
    // shorter size: for 5 bytes against 8 with a common prefix, the report reads first difference
    // at 5.
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << got.size() << " bytes against " << expected.size() << ", first difference at " << at;
}

TEST_F(CachedFetchTest, ASecondFetchTransfersNothingAndGivesTheSameBytes)
{
    const QByteArray log = dayLog(300'000);
    serve(u"day.log"_s, log, hourAgo());

    const Measured first = measured(u"day.log"_s);
    EXPECT_TRUE(sameBytes(first.fetched.bytes, log));
    EXPECT_EQ(first.fetched.way, FetchWay::Whole);
    EXPECT_EQ(first.fetched.reason, WholeFetchReason::NotCached);
    // sent equals the file size only if the server's counter takes in file data alone, not control
    // replies.
    EXPECT_EQ(first.sent, log.size());
    EXPECT_EQ(first.fetched.networkBytes, first.sent);

    const Measured second = measured(u"day.log"_s);
    EXPECT_TRUE(sameBytes(second.fetched.bytes, log));
    EXPECT_EQ(second.fetched.way, FetchWay::Cached);
    EXPECT_EQ(second.sent, 0);
    EXPECT_EQ(second.fetched.networkBytes, 0);
    // The second fetch is answered from the cache, so there is still one RETR, but MDTM is sent on
    // each fetch to compare times.
    EXPECT_EQ(withPrefix(server.commands(), u"RETR"_s).size(), 1);
    EXPECT_EQ(withPrefix(server.commands(), u"MDTM"_s).size(), 2)
        << "the server is asked each time";
    EXPECT_EQ(notes, QStringList{});

    // The user's alone.
    EXPECT_EQ(modeBits(cacheFolder()), Mode0700);
    EXPECT_EQ(modeBits(entryPath(u"day.log"_s)), Mode0600);
}

// ---- A log that grew

struct GrownCase
{
    const char *label;
    qint64 before;   // the size of the cached log
    qint64 appended; // what the server added since
};

// gtest prints a failing parameter with this, showing its label instead of the raw bytes.
void PrintTo(const GrownCase &c, std::ostream *out)
{
    *out << c.label;
}

class GrownLogTest : public CachedFetchTest, public ::testing::WithParamInterface<GrownCase>
{
};

TEST_P(GrownLogTest, TransfersOnlyItsNewBytesAndTheCheck)
{
    const QByteArray log = dayLog(GetParam().before);
    serve(u"today.log"_s, log, hourAgo());
    // The first fetch fills the cache that the grown fetch starts from.
    ASSERT_EQ(fetch(u"today.log"_s).way, FetchWay::Whole);

    // The added lines are numbered from 90'000 so that they differ from the cached ones; an
    // appended size of 0 adds nothing.
    const QByteArray added = GetParam().appended > 0 ? dayLog(GetParam().appended, 90'000) : "";
    server.appendLog(u"today.log"_s, added);
    // The newer time marks the file as grown rather than older, which WholeFetchTest shows leads
    // to a whole fetch.
    server.setLogModified(u"today.log"_s, hourAgo().addSecs(60));
    const Measured grown = measured(u"today.log"_s);

    EXPECT_TRUE(sameBytes(grown.fetched.bytes, log + added));
    EXPECT_EQ(grown.fetched.way, FetchWay::NewBytes);
    EXPECT_EQ(grown.fetched.cachedBytes, log.size());
    // The tail sent again cannot exceed the cached log. For empty_before the log is 0 bytes, so
    // check is 0 and only the added bytes are sent.
    const qint64 check = std::min(Check, qint64(log.size()));
    EXPECT_EQ(grown.sent, added.size() + check);
    EXPECT_EQ(grown.fetched.networkBytes, grown.sent);
    // REST is asserted only when its offset would be positive, that is when the cached log is
    // longer than the check.
    if (log.size() > check) {
        EXPECT_TRUE(server.commands().contains(u"REST "_s + QString::number(log.size() - check)));
    }

    // The entry now holds the grown log.
    const Measured again = measured(u"today.log"_s);
    // A third fetch shows the entry was rewritten to the grown log rather than left at the old
    // length.
    EXPECT_EQ(again.fetched.way, FetchWay::Cached);
    EXPECT_EQ(again.sent, 0);
    EXPECT_TRUE(sameBytes(again.fetched.bytes, log + added));
}

// gtest accepts test names of letters, digits and underscores only, so each label is written in
// that form.
INSTANTIATE_TEST_SUITE_P(Logs, GrownLogTest,
                         ::testing::Values(GrownCase{"large", 300'000, 3'000},
                                           GrownCase{"shorter_than_the_check", 10'000, 2'000},
                                           GrownCase{"empty_before", 0, 5'000}),
                         [](const ::testing::TestParamInfo<GrownCase> &info) {
                             return info.param.label;
                         });

// ---- Every other change brings the whole file

struct WholeCase
{
    const char *label;
    // These options start the test server of the case, as with the REST refusal in rest_refused.
    FtpTestServer::Options server;
    // Changes the served day.log (cached as first, an hour ago); returns its new bytes.
    std::function<QByteArray(FtpTestServer &, const QByteArray &first)> change;
    WholeFetchReason reason;
    qint64 checkTransferred; // besides the whole file: the bytes of a tail that failed its check
};

void PrintTo(const WholeCase &c, std::ostream *out)
{
    *out << c.label;
}

// minutesLater counts from hourAgo, when the first copy was cached. A negative value makes the
// served file older than the cached copy.
QByteArray rewrite(FtpTestServer &server, const QByteArray &bytes, qint64 minutesLater)
{
    server.writeLog(u"day.log"_s, bytes);
    server.setLogModified(u"day.log"_s, hourAgo().addSecs(minutesLater * 60));
    return bytes;
}

FtpTestServer::Options withoutRest()
{
    FtpTestServer::Options options;
    options.noRest = true;
    return options;
}

class WholeFetchTest : public ::testing::TestWithParam<WholeCase>, public CachedFetch
{
public:
    // GetParam can be used in the constructor, so the server starts with the options of the case.
    WholeFetchTest() : CachedFetch(GetParam().server) {}
};

TEST_P(WholeFetchTest, BringsTheServersBytes)
{
    const QByteArray first = dayLog(200'000);
    serve(u"day.log"_s, first, hourAgo());
    ASSERT_EQ(fetch(u"day.log"_s).way, FetchWay::Whole);

    // change rewrites the served day.log, and its return value is what the server now holds.
    const QByteArray now = GetParam().change(server, first);
    const Measured changed = measured(u"day.log"_s);

    EXPECT_TRUE(sameBytes(changed.fetched.bytes, now));
    EXPECT_EQ(changed.fetched.way, FetchWay::Whole);
    EXPECT_EQ(changed.fetched.reason, GetParam().reason);
    // checkTransferred adds the bytes of a tail fetch that was tried and thrown away before the
    // whole file came.
    EXPECT_EQ(changed.sent, now.size() + GetParam().checkTransferred);
    EXPECT_EQ(changed.fetched.networkBytes, changed.sent);

    // What came is what the cache holds now.
    const Measured again = measured(u"day.log"_s);
    EXPECT_EQ(again.fetched.way, FetchWay::Cached);
    EXPECT_TRUE(sameBytes(again.fetched.bytes, now));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WholeFetchTest,
    ::testing::Values(WholeCase{"same_size_newer_time",
                                {},
                                [](FtpTestServer &server, const QByteArray &first) {
                                    QByteArray other = first;
                                    // The replaced text has the same length, so the size is
                                    // unchanged and only the newer time shows the rewrite.
                                    other.replace("현재가:71,000", "현재가:72,000"); // same length
                                    return rewrite(server, other, 5);
                                },
                                WholeFetchReason::Rewritten,
                                0},
                      WholeCase{"shrank",
                                {},
                                [](FtpTestServer &server, const QByteArray &first) {
                                    // Half the bytes with a newer time: a file smaller than the
                                    // cached copy is fetched whole.
                                    return rewrite(server, first.first(first.size() / 2), 5);
                                },
                                WholeFetchReason::Smaller,
                                0},
                      WholeCase{"cached_end_differs",
                                {},
                                [](FtpTestServer &server, const QByteArray &first) {
                                    QByteArray other = first;
                                    // The flipped byte lies inside the tail that is fetched again,
                                    // so the tail fetch (Check bytes plus the appended lines)
                                    // fails its comparison and the whole file follows. That is why
                                    // checkTransferred counts both.
                                    other[other.size() - 100] = 'X'; // inside the checked end
                                    return rewrite(server, other + dayLog(5'000, 50'000), 5);
                                },
                                WholeFetchReason::EndDiffers,
                                Check + dayLog(5'000, 50'000).size()},
                      WholeCase{"larger_but_older",
                                {},
                                [](FtpTestServer &server, const QByteArray &first) {
                                    // Larger than the cached copy but dated five minutes before
                                    // it, so its growth is not trusted.
                                    return rewrite(server, first + dayLog(5'000, 50'000), -5);
                                },
                                WholeFetchReason::Older,
                                0},
                      WholeCase{"rest_refused", withoutRest(),
                                [](FtpTestServer &server, const QByteArray &first) {
                                    // The server refuses REST, so growth cannot be fetched from an
                                    // offset. checkTransferred is 0 because no tail bytes are sent
                                    // before the refusal.
                                    return rewrite(server, first + dayLog(5'000, 50'000), 5);
                                },
                                WholeFetchReason::RestRefused, 0}),
    [](const ::testing::TestParamInfo<WholeCase> &info) { return info.param.label; });

// ---- A damaged entry

struct DamageCase
{
    const char *label;
    // The fixture is passed in so that a damage can reach other entries, as
    // another_logs_entry_in_its_place does.
    std::function<void(const QString &entry, CachedFetch &)> damage;
    const char16_t *problem; // what the note says is wrong, naming the check that caught it
};

void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.label;
}

void rewriteFile(const QString &path, const std::function<void(QByteArray &)> &edit)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    edit(bytes);
    // Truncating before writing keeps no stale tail when edit has made the bytes shorter.
    file.resize(0);
    file.seek(0);
    file.write(bytes);
}

class DamagedEntryTest : public CachedFetchTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedEntryTest, IsDroppedWithALineAndFetchedAgain)
{
    const QByteArray log = dayLog(100'000);
    serve(u"day.log"_s, log, hourAgo());
    // A second entry, with lines numbered from 7 so its content differs, gives the copy case
    // another log's well-formed entry.
    serve(u"other.log"_s, dayLog(100'000, 7), hourAgo());
    fetch(u"day.log"_s);
    fetch(u"other.log"_s);
    GetParam().damage(entryPath(u"day.log"_s), *this);

    const Measured again = measured(u"day.log"_s);

    // The damaged entry is treated as absent: a whole NotCached fetch, and exactly one note naming
    // the log in quotes, marking it damaged and naming the check that caught it.
    EXPECT_TRUE(sameBytes(again.fetched.bytes, log));
    EXPECT_EQ(again.fetched.way, FetchWay::Whole);
    EXPECT_EQ(again.fetched.reason, WholeFetchReason::NotCached);
    EXPECT_EQ(again.sent, log.size());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(u"\"day.log\""_s)) << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(u"손상"_s)) << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(QString::fromUtf16(GetParam().problem)))
        << notes[0].toStdString();
    // The whole fetch stores a fresh entry that the next fetch takes from.
    EXPECT_EQ(measured(u"day.log"_s).fetched.way, FetchWay::Cached) << "a sound entry again";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedEntryTest,
    ::testing::Values(
        DamageCase{"a_byte_of_the_log_changed",
                   [](const QString &entry, CachedFetch &) {
                       // The middle byte of a 100'000-byte log's entry lies in the content.
                       // Flipping its lowest bit keeps the size, so only the checksum catches it.
                       rewriteFile(entry, [](QByteArray &bytes) { bytes[bytes.size() / 2] ^= 1; });
                   },
                   u"체크섬 불일치"},
        DamageCase{"a_byte_of_the_checksum_changed",
                   [](const QString &entry, CachedFetch &) {
                       // The checksum is the last eight bytes.
                       rewriteFile(entry, [](QByteArray &bytes) { bytes[bytes.size() - 7] ^= 1; });
                   },
                   u"체크섬 불일치"},
        DamageCase{"cut_short",
                   [](const QString &entry, CachedFetch &) {
                       // Halving the file leaves a header whose content size no longer matches the
                       // bytes present.
                       rewriteFile(entry, [](QByteArray &bytes) { bytes.chop(bytes.size() / 2); });
                   },
                   u"크기가 맞지 않음"},
        DamageCase{"cut_inside_the_header",
                   [](const QString &entry, CachedFetch &) {
                       // Magic and key size whole, the key cut.
                       rewriteFile(entry, [](QByteArray &bytes) { bytes.truncate(8 + 4 + 3); });
                   },
                   u"잘린 파일"},
        DamageCase{"header_overwritten",
                   [](const QString &entry, CachedFetch &) {
                       // Magic, key size, key, time and content size, each byte replaced in
                       // place: the file keeps its length.
                       rewriteFile(entry, [](QByteArray &bytes) {
                           // The offset of "day.log" plus its 7 bytes ends the key, taking the key
                           // to end with the name; 8 time bytes and 8 size bytes follow. Inverting
                           // every byte up to there spoils the magic first, so the file is not
                           // recognised at all.
                           const qsizetype header = bytes.indexOf("day.log") + 7 + 8 + 8;
                           for (qsizetype at = 0; at < header; ++at)
                               bytes[at] = static_cast<char>(~bytes[at]);
                       });
                   },
                   u"캐시 파일 형식이 아님"},
        DamageCase{"the_size_in_the_header_changed",
                   [](const QString &entry, CachedFetch &) {
                       // After magic, key size, key and time: the content size, little-endian.
                       rewriteFile(entry, [](QByteArray &bytes) {
                           const qsizetype size = bytes.indexOf("day.log") + 7 + 8;
                           // This raises the lowest byte of the size. If that byte was 0xFF it
                           // wraps to 0 and the stated size drops by 255; either way it no longer
                           // matches.
                           bytes[size] = static_cast<char>(bytes[size] + 1);
                       });
                   },
                   u"크기가 맞지 않음"},
        DamageCase{"the_time_in_the_header_changed",
                   [](const QString &entry, CachedFetch &) {
                       // After magic, key size and key: the modification time.
                       rewriteFile(entry, [](QByteArray &bytes) {
                           const qsizetype key = bytes.indexOf("day.log") + 7;
                           // The size and magic stay intact, so only the checksum can catch a
                           // changed time; the expected note shows that it covers the header time.
                           bytes[key] = static_cast<char>(bytes[key] + 1);
                       });
                   },
                   u"체크섬 불일치"},
        DamageCase{"another_logs_entry_in_its_place",
                   [](const QString &entry, CachedFetch &fixture) {
                       // A sound entry of other.log under day.log's file name: its checksum and
                       // size hold, but the key inside names another log.
                       QFile::remove(entry);
                       QFile::copy(fixture.entryPath(u"other.log"_s), entry);
                   },
                   u"다른 로그의 사본"}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return info.param.label; });

// ---- Servers that answer less

struct LessAnsweringCase
{
    const char *label;
    FtpTestServer::Options server;
};

void PrintTo(const LessAnsweringCase &c, std::ostream *out)
{
    *out << c.label;
}

// Takes one bool member of the options, such as &FtpTestServer::Options::noMdtm, and returns
// default options with only that member set true.
FtpTestServer::Options without(bool FtpTestServer::Options::*command)
{
    FtpTestServer::Options options;
    options.*command = true;
    return options;
}

class LessAnsweringServerTest : public ::testing::TestWithParam<LessAnsweringCase>,
                                public CachedFetch
{
public:
    LessAnsweringServerTest() : CachedFetch(GetParam().server) {}
};

TEST_P(LessAnsweringServerTest, FetchesTheWholeFileEveryTimeAndKeepsNothing)
{
    const QByteArray log = dayLog(100'000);
    serve(u"day.log"_s, log, hourAgo());
    // A copy kept while the server still answered: it can no longer be checked either.
    {
        DayLogCache cache(cacheFolder(), cacheBytes, [](const QString &) {});
        // The copy is stored directly, with the time the log is served at, so it would match if
        // the server answered.
        cache.store(DayLogCacheKey::of(settings, DayLogNameFromText(u"day.log"_s)),
                    CachedDayLog{log, hourAgo().toSecsSinceEpoch()});
    }
    ASSERT_EQ(entries().size(), 1);

    // Two rounds show that each fetch stays whole and that the copy, once removed, is not stored
    // again; none of this raises a note.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Measured fetched = measured(u"day.log"_s);
        EXPECT_TRUE(sameBytes(fetched.fetched.bytes, log));
        EXPECT_EQ(fetched.fetched.way, FetchWay::Whole);
        EXPECT_EQ(fetched.fetched.reason, WholeFetchReason::NoSizeOrTime);
        EXPECT_EQ(fetched.sent, log.size());
        EXPECT_EQ(entries(), QStringList{}) << "a copy that could never be checked";
    }
    EXPECT_EQ(notes, QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LessAnsweringServerTest,
    ::testing::Values(LessAnsweringCase{"no_mdtm", without(&FtpTestServer::Options::noMdtm)},
                      LessAnsweringCase{"no_size", without(&FtpTestServer::Options::noSize)}),
    [](const ::testing::TestParamInfo<LessAnsweringCase> &info) { return info.param.label; });

// ---- The bound on the cache

TEST_F(CachedFetchTest, AFullCacheDropsTheLeastRecentlyUsedEntry)
{
    // Three logs of about 400'000 bytes each make roughly 1.2 MB, over the 1'048'576-byte bound,
    // while two fit. Starting the lines at 0, 10'000 and 20'000 gives each its own content.
    cacheBytes = 1 * MiB;
    const QStringList names{u"a.log"_s, u"b.log"_s, u"c.log"_s};
    for (int i = 0; i < names.size(); ++i)
        serve(names[i], dayLog(400'000, i * 10'000), hourAgo());
    fetch(u"a.log"_s);
    fetch(u"b.log"_s);
    // b was used after a, and a again after b.
    for (const auto &[name, minutesAgo] : {std::pair{u"a.log"_s, 30}, std::pair{u"b.log"_s, 20}}) {
        QFile entry(entryPath(name));
        // setFileTime acts on an open file, hence the open for writing.
        ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
        entry.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo),
                          QFileDevice::FileModificationTime);
    }
    ASSERT_EQ(fetch(u"a.log"_s).way, FetchWay::Cached);

    // Storing c overflows the bound, so b is dropped and a and c stay.
    fetch(u"c.log"_s);

    EXPECT_TRUE(QFile::exists(entryPath(u"a.log"_s)));
    EXPECT_FALSE(QFile::exists(entryPath(u"b.log"_s)));
    EXPECT_TRUE(QFile::exists(entryPath(u"c.log"_s)));
    qint64 total = 0;
    for (const QString &entry : entries())
        total += QFileInfo(cacheFolder() + u'/' + entry).size();
    EXPECT_LE(total, cacheBytes);
    // The dropped b has no entry left and is fetched as never cached.
    EXPECT_EQ(measured(u"b.log"_s).fetched.reason, WholeFetchReason::NotCached);
}

TEST_F(CachedFetchTest, ALogLargerThanTheWholeCacheIsNotKept)
{
    cacheBytes = 1 * MiB;
    // One byte over the whole bound: the entry could never fit. The second fetch, again NotCached,
    // shows nothing was kept, and the note names cache_mb.
    serve(u"big.log"_s, dayLog(1 * MiB + 1), hourAgo());

    EXPECT_EQ(fetch(u"big.log"_s).way, FetchWay::Whole);
    EXPECT_EQ(fetch(u"big.log"_s).reason, WholeFetchReason::NotCached);
    EXPECT_EQ(entries(), QStringList{});
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes[0].contains(u"cache_mb"_s)) << notes[0].toStdString();
}

TEST_F(CachedFetchTest, TheFetchLimitHoldsForACachedCopy)
{
    serve(u"day.log"_s, dayLog(MiB + 1000), hourAgo());
    fetch(u"day.log"_s);
    // 1 MB is below the cached log's MiB + 1000 bytes, so the fetch throws even though the bytes
    // would come from the cache.
    settings.maxFetchMb = 1;

    EXPECT_THROW(fetch(u"day.log"_s), ServerError);
}

// ---- The folder on disk

struct FolderCase
{
    const char *label;
    // Spoils the cache after day.log was kept in it.
    std::function<void(CachedFetch &)> spoil;
    const char16_t *note;   // what the line on standard error mentions
    bool givenAway = false; // gives a file to another user, which only root may
};

void PrintTo(const FolderCase &c, std::ostream *out)
{
    *out << c.label;
}

class CacheFolderTest : public CachedFetchTest, public ::testing::WithParamInterface<FolderCase>
{
};

TEST_P(CacheFolderTest, IsRefusedAndRebuiltUnlessItIsTheUsersAlone)
{
    // The two ownership cases need a change of owner that only root may make, so elsewhere they
    // are skipped.
    if (GetParam().givenAway && !testsystem::MayGiveFilesAway())
        GTEST_SKIP() << "only root may give a file to another user";
    const QByteArray log = dayLog(100'000);
    serve(u"day.log"_s, log, hourAgo());
    fetch(u"day.log"_s);
    GetParam().spoil(*this);

    const Measured again = measured(u"day.log"_s);

    // A refused folder or entry is treated as empty. The single note names the rule broken, and
    // the cache is rebuilt as a real folder with modes 0700 and 0600 before the next fetch takes
    // from it.
    EXPECT_TRUE(sameBytes(again.fetched.bytes, log));
    EXPECT_EQ(again.fetched.reason, WholeFetchReason::NotCached);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QString::fromUtf16(GetParam().note))) << notes[0].toStdString();
    const QFileInfo folder(cacheFolder());
    EXPECT_TRUE(folder.isDir() && !folder.isSymLink());
    EXPECT_EQ(modeBits(cacheFolder()), Mode0700);
    EXPECT_EQ(modeBits(entryPath(u"day.log"_s)), Mode0600);
    EXPECT_EQ(measured(u"day.log"_s).fetched.way, FetchWay::Cached);
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, CacheFolderTest,
    ::testing::Values(
        FolderCase{"folder_open_to_others",
                   [](CachedFetch &f) {
                       // Others get read and search on the folder; the owner's bits stay 0700.
                       QFile::setPermissions(f.cacheFolder(), Mode0700 | QFileDevice::ReadOther |
                                                                  QFileDevice::ExeOther);
                   },
                   u"0700"},
        FolderCase{"entry_readable_by_others",
                   [](CachedFetch &f) {
                       QFile::setPermissions(f.entryPath(u"day.log"_s),
                                             Mode0600 | QFileDevice::ReadGroup);
                   },
                   u"0600"},
        FolderCase{"folder_is_a_link",
                   [](CachedFetch &f) {
                       // The folder is moved aside and a symbolic link takes its place; the note
                       // names 0700, as for an open folder.
                       const QString moved = f.cacheFolder() + u"-elsewhere"_s;
                       QDir().rename(f.cacheFolder(), moved);
                       QFile::link(moved, f.cacheFolder());
                   },
                   u"0700"},
        FolderCase{"entry_is_a_link",
                   [](CachedFetch &f) {
                       const QString entry = f.entryPath(u"day.log"_s);
                       // The entry is moved into the temporary root beside the cache folder, and a
                       // link takes its place.
                       const QString moved = f.cacheFolder() + u"/../elsewhere.entry"_s;
                       QFile::rename(entry, moved);
                       QFile::link(moved, entry);
                   },
                   u"0600"},
        // Mode 0700 and 0600 as the cache made them, but not the user's.
        FolderCase{"folder_owned_by_another_user",
                   [](CachedFetch &f) {
                       EXPECT_TRUE(testsystem::GiveToAnotherUser(f.cacheFolder().toStdString()));
                   },
                   u"본인 소유", true},
        FolderCase{"entry_owned_by_another_user",
                   [](CachedFetch &f) {
                       EXPECT_TRUE(
                           testsystem::GiveToAnotherUser(f.entryPath(u"day.log"_s).toStdString()));
                   },
                   u"본인 소유", true}),
    [](const ::testing::TestParamInfo<FolderCase> &info) { return info.param.label; });

TEST(UnwritableCacheFolderTest, TheFetchStillWorksWithALine)
{
    CachedFetch fixture;
    // The folder's parent is a file: nothing can be made there, not even by root.
    const QString parent = QFileInfo(fixture.cacheFolder()).absolutePath() + u"/file"_s;
    QFile blocker(parent);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray log = dayLog(50'000);
    fixture.serve(u"day.log"_s, log, hourAgo());

    // Two rounds, each with a new cache, show that every cache fails to make its folder, still
    // gives the fetched bytes, and writes one note naming the path.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fixture.notes.clear();
        FtpClient client(fixture.settings, {}, shortTimeouts());
        DayLogCache cache(parent + u"/day-logs"_s, 64 * MiB,
                          [&](const QString &note) { fixture.notes.append(note); });
        const FetchedDayLog fetched =
            DayLogFetcher(client, &cache).fetch(DayLogNameFromText(u"day.log"_s));
        EXPECT_TRUE(sameBytes(fetched.bytes, log));
        EXPECT_EQ(fetched.way, FetchWay::Whole);
        ASSERT_EQ(fixture.notes.size(), 1);
        EXPECT_TRUE(fixture.notes[0].contains(QDir::toNativeSeparators(parent)))
            << fixture.notes[0].toStdString();
    }
}

// A writer that dies before its rename leaves a temporary file beside the entries: it is never
// read as an entry, and the next writer removes it.
TEST_F(CachedFetchTest, AnEntryLeftUnrenamedIsNotUsed)
{
    const QByteArray first = dayLog(100'000);
    serve(u"day.log"_s, first, hourAgo());
    fetch(u"day.log"_s);
    const QString entry = entryPath(u"day.log"_s);
    // The update of the entry written whole, but not renamed: it would give the old bytes for
    // a log that has been rewritten with the same size and time.
    const QString unrenamed =
        cacheFolder() + u"/Ab3dEf"_s + QLatin1StringView(DayLogCache::PartSuffix);
    ASSERT_TRUE(QFile::rename(entry, unrenamed));
    QByteArray rewritten = first;
    rewritten.replace("현재가:71,000", "현재가:73,000");
    serve(u"day.log"_s, rewritten, hourAgo());

    const Measured fetched = measured(u"day.log"_s);

    // The fetch gives the rewritten bytes as never cached, and its store removes the part file,
    // leaving only the proper entry.
    EXPECT_TRUE(sameBytes(fetched.fetched.bytes, rewritten));
    EXPECT_EQ(fetched.fetched.reason, WholeFetchReason::NotCached);
    EXPECT_FALSE(QFile::exists(unrenamed)) << "the next writer tidies it away";
    EXPECT_EQ(entries(), QStringList{QFileInfo(entry).fileName()});
}

// ---- Stores written in the background

// Another program holds the cache while a fetch stores in the background: the fetch gives its
// bytes at once, the entry is written once the other program lets go, and the cache's next
// call finds it (a store waited for would give up after its wait with a note, keeping nothing).
TEST_F(CachedFetchTest, ABackgroundStoreLeavesTheFetchFreeAndIsFoundOnceWritten)
{
    const QByteArray log = dayLog(200'000);
    serve(u"day.log"_s, log, hourAgo());
    // The folder is made with mode 0700 first, since the lock file must go in it and
    // CacheFolderTest shows that a folder with other modes is refused.
    ASSERT_TRUE(QDir().mkpath(cacheFolder()));
    ASSERT_TRUE(QFile::setPermissions(cacheFolder(), Mode0700));
    QLockFile otherWriter(cacheFolder() + u'/' + QLatin1StringView(DayLogCache::LockName));
    // tryLock(0) takes the lock at once or fails, standing for another program holding the cache.
    ASSERT_TRUE(otherWriter.tryLock(0));

    DayLogCache cache(cacheFolder(), cacheBytes,
                      [this](const QString &note) { notes.append(note); });
    cache.setStoresInBackground(true);
    FtpClient client(settings, {}, shortTimeouts());
    const DayLogName name = DayLogNameFromText(u"day.log"_s);
    // With background stores the fetch returns the bytes while the lock is still held, so no entry
    // exists yet.
    const FetchedDayLog fetched = DayLogFetcher(client, &cache).fetch(name);
    EXPECT_TRUE(sameBytes(fetched.bytes, log));
    EXPECT_FALSE(QFile::exists(entryPath(u"day.log"_s))) << "written while the cache was held";

    otherWriter.unlock();
    // Once the lock is released, the same cache's find returns the entry, with mode 0600 and no
    // note.
    const std::optional<CachedDayLog> found = cache.find(DayLogCacheKey::of(settings, name));
    ASSERT_TRUE(found);
    EXPECT_TRUE(sameBytes(found->bytes, log));
    EXPECT_EQ(modeBits(entryPath(u"day.log"_s)), Mode0600);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
}

// What a store in the background has to say comes on the cache's own thread, once, by the time
// the cache is done with; the entry it wrote is there for the next cache.
struct BackgroundCase
{
    const char *label;
    qint64 cacheBytes;
    const char16_t *note; // part of the one note; nothing when none is due
    bool kept;
};

void PrintTo(const BackgroundCase &c, std::ostream *out)
{
    *out << c.label;
}

class BackgroundStoreTest : public CachedFetchTest,
                            public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(BackgroundStoreTest, EndsWithTheCacheAndNotesOnItsThread)
{
    const BackgroundCase &c = GetParam();
    const QByteArray log = dayLog(100'000);
    serve(u"day.log"_s, log, hourAgo());
    std::vector<std::thread::id> noteThreads;
    {
        // The thread of each note is recorded, and the inner scope ends the cache before notes are
        // checked, so every note is in by then.
        DayLogCache cache(cacheFolder(), c.cacheBytes, [&](const QString &note) {
            notes.append(note);
            noteThreads.push_back(std::this_thread::get_id());
        });
        cache.setStoresInBackground(true);
        FtpClient client(settings, {}, shortTimeouts());
        DayLogFetcher(client, &cache).fetch(DayLogNameFromText(u"day.log"_s));
    }
    if (c.note) {
        ASSERT_EQ(notes.size(), 1) << notes.join(u'\n').toStdString();
        EXPECT_TRUE(notes[0].contains(QStringView(c.note))) << notes[0].toStdString();
    } else {
        EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    }
    for (const std::thread::id thread : noteThreads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(QFile::exists(entryPath(u"day.log"_s)), c.kept);

    // The bound is restored so the next fetch can store, while Kept shows the earlier entry was
    // taken from the cache.
    cacheBytes = 64 * MiB;
    const Measured again = measured(u"day.log"_s);
    EXPECT_TRUE(sameBytes(again.fetched.bytes, log));
    EXPECT_EQ(again.fetched.way, c.kept ? FetchWay::Cached : FetchWay::Whole);
}

// With a 50'000-byte bound the 100'000-byte log cannot be kept, so one note naming cache_mb comes
// and no entry is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundStoreTest,
    ::testing::Values(BackgroundCase{"Kept", 64 * MiB, nullptr, true},
                      BackgroundCase{"LargerThanTheCache", 50'000, u"cache_mb", false}),
    [](const ::testing::TestParamInfo<BackgroundCase> &info) { return info.param.label; });

// ---- Names from the server never steer the path

struct NameCase
{
    const char *label;
    QString name;
    bool served; // false: refused before anything is asked
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.label;
}

class CacheNameTest : public CachedFetchTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(CacheNameTest, GivesOneHashedFileInTheFolder)
{
    const NameCase &c = GetParam();
    const QByteArray log = dayLog(10'000);
    if (c.served)
        serve(c.name, log, hourAgo());
    // The temporary root is listed before the fetch, to show afterwards that the cache added only
    // its own folder.
    const QStringList rootBefore = QDir(QFileInfo(cacheFolder()).absolutePath())
                                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // A refused name throws before any command reaches the server and before the cache folder
    // exists.
    if (!c.served) {
        EXPECT_THROW(fetch(c.name), ServerError);
        EXPECT_EQ(server.commands(), QStringList{}) << "nothing asked";
        EXPECT_FALSE(QFileInfo::exists(cacheFolder()));
        return;
    }
    EXPECT_TRUE(sameBytes(fetch(c.name).bytes, log));
    const QStringList kept = entries();
    ASSERT_EQ(kept.size(), 1);
    // The single entry's name is 64 lowercase hex digits and .entry, with nothing of the log name
    // in it.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}\\.entry$"_s).match(kept[0]).hasMatch())
        << kept[0].toStdString();
    EXPECT_EQ(QDir(QFileInfo(cacheFolder()).absolutePath())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              rootBefore + QStringList{u"day-logs"_s});
    EXPECT_EQ(fetch(c.name).way, FetchWay::Cached);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CacheNameTest,
    ::testing::Values(NameCase{"dots_and_backslashes", u"..\\..\\x.log"_s, true},
                      NameCase{"leading_dots", u"...log"_s, true},
                      NameCase{"korean", u"거래 2024.log"_s, true},
                      NameCase{"parent_path", u"../x.log"_s, false},
                      NameCase{"absolute_path", u"/etc/passwd"_s, false},
                      NameCase{"slash_inside", u"a/../b.log"_s, false}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return info.param.label; });

// ---- Following a log that grows

TEST_F(CachedFetchTest, AddedSinceGivesTheNewBytesOfALogThatGrew)
{
    const QByteArray log = dayLog(120'000);
    serve(u"today.log"_s, log, hourAgo());
    FtpClient client(settings, {}, shortTimeouts());
    DayLogCache cache(cacheFolder(), cacheBytes, [](const QString &) {});
    DayLogFetcher fetcher(client, &cache);
    const DayLogName name = DayLogNameFromText(u"today.log"_s);
    // Here one client, cache and fetcher serve every call, unlike fetch(), which builds new ones
    // each time.
    const QByteArray held = fetcher.fetch(name).bytes;

    const QByteArray added = dayLog(4'000, 70'000);
    server.appendLog(u"today.log"_s, added);
    server.setLogModified(u"today.log"_s, hourAgo().addSecs(30));
    // Given the bytes already held, the update continues them, and added() gives only the appended
    // lines.
    const DayLogUpdate grown = fetcher.fetchAddedSince(name, held);
    EXPECT_TRUE(grown.continues);
    EXPECT_EQ(grown.fetched.way, FetchWay::NewBytes);
    EXPECT_TRUE(sameBytes(grown.added().toByteArray(), added));

    // Nothing has changed on the server, so the update continues with nothing added.
    const DayLogUpdate unchanged = fetcher.fetchAddedSince(name, grown.fetched.bytes);
    EXPECT_TRUE(unchanged.continues);
    EXPECT_TRUE(unchanged.added().isEmpty());

    QByteArray rewritten = grown.fetched.bytes;
    // The same size with a newer time makes a rewrite, so the update does not continue, and
    // added() holds the whole file to read again.
    rewritten[10] = 'X';
    serve(u"today.log"_s, rewritten, hourAgo().addSecs(60));
    const DayLogUpdate other = fetcher.fetchAddedSince(name, grown.fetched.bytes);
    EXPECT_FALSE(other.continues);
    EXPECT_TRUE(sameBytes(other.added().toByteArray(), rewritten)) << "all of it, to read again";
}

} // namespace
