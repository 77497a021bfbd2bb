// The chart run's fetch of the selected day log: the lines it gives, the refusal without a
// selection, and the progress it shows in the notice panel while the log arrives.
#include "app/serveraccess/DayLogDownload.h"

#include "ServerButtonSupport.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "server/ServerError.h"
#include "server/ServerSettings.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorant::testing {
namespace {

using testsupport::FtpTestServer;
using testsupport::withPrefix;

// Copies each line into a QStringList so whole logs compare with one equality.
QStringList linesOf(const DayLogText &log)
{
    QStringList lines;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        lines.append(log.line(i).toString());
    return lines;
}

// What the notice panel showed, sampled while the event loop runs.
class PanelSampler
{
public:
    // The 5 ms timer fires only while the event loop runs, for example inside the fetch's waits.
    // Connecting with the timer as context drops the slot when the sampler is destroyed.
    explicit PanelSampler(NoticePanel &panel) : m_panel(panel)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { sample(); });
        m_timer.start(5);
        m_elapsed.start();
    }

    void sample()
    {
        // Hidden states are skipped, so texts hold only what a user could see.
        if (!m_panel.isVisible())
            return;
        // A repeat of the previous text is not stored again, so texts count changes; geometries
        // are stored on every sample.
        if (texts.isEmpty() || texts.last() != m_panel.text())
            texts.append(m_panel.text());
        geometries.append(m_panel.geometry());
    }

    qint64 elapsedMs() const { return m_elapsed.elapsed(); }

    QStringList texts;
    QList<QRect> geometries;

private:
    NoticePanel &m_panel;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
};

class DayLogFetch : public ServerButtonFixture
{
protected:
    // Reloads from the file on each call, so settings a test wrote are picked up.
    ServerSettings settings() const { return loadServerSettings(settingsFile.path()); }

    // After every fetch, successful or not, the panel is expected hidden and cleared.
    void expectPanelHiddenAndEmpty() const
    {
        EXPECT_FALSE(ui.Panel47->isVisible());
        EXPECT_TRUE(ui.Panel47->text().isEmpty());
    }
};

TEST_F(DayLogFetch, GivesTheLinesOfTheSelectedLog)
{
    // Mixed endings: CRLF, LF, a lone CR that yields an empty line, and a last line with no end.
    // Together they give four lines.
    const QString chosen = u"시간:09:00:01 005930 현재가:71,000\r\n"
                           u"시간:09:00:02 000660 현재가:120,500\n"
                           u"\r"
                           u"last line without an end"_s;
    server.writeLog(u"20240501.log"_s, chosen.toUtf8());
    server.writeLog(u"20240502.log"_s, "not this one\n");
    ui.Button93->click();
    ui.FileListBox1->setCurrentRow(0); // not the last name

    DayLogDownload download(*ui.Panel47, settings(), testTimeouts());
    download.connect();
    ASSERT_TRUE(download.isConnected());
    const DayLogText log = download.fetchSelected(form->runSettings().selectedName);

    EXPECT_EQ(linesOf(log), (QStringList{u"시간:09:00:01 005930 현재가:71,000"_s,
                                         u"시간:09:00:02 000660 현재가:120,500"_s, QString(),
                                         u"last line without an end"_s}));
    const QStringList commands = server.commands();
    // Exactly one RETR, for the selected name only, and the last CWD is into the log folder.
    EXPECT_EQ(withPrefix(commands, u"RETR"_s), QStringList{u"RETR 20240501.log"_s});
    EXPECT_EQ(withPrefix(commands, u"CWD"_s).last(), u"CWD /HDD1/velmorant_log"_s);
    expectPanelHiddenAndEmpty();

    // Disconnecting sends QUIT as the last command.
    download.disconnect();
    EXPECT_FALSE(download.isConnected());
    EXPECT_EQ(server.commands().last(), u"QUIT"_s);
}

TEST_F(DayLogFetch, GivesEveryByteOfALargeLog)
{
    QByteArray bytes;
    // The loop stops once the size reaches 6 MiB, so the last line carries it just past.
    for (int i = 0; bytes.size() < 6 * 1024 * 1024; ++i)
        bytes += "시간:09:00:01 005930 줄 " + QByteArray::number(i) + "\r\n";
    server.writeLog(u"big.log"_s, bytes);
    ui.Button93->click();

    DayLogDownload download(*ui.Panel47, settings(), testTimeouts());
    download.connect();
    const DayLogText log = download.fetchSelected(form->runSettings().selectedName);

    EXPECT_EQ(log.text(), QString::fromUtf8(bytes));
    // Every line ends in CRLF, so the count equals the CRLF count and no empty line is added at
    // the end.
    EXPECT_EQ(log.lineCount(), bytes.count("\r\n"));
    const QString lastLine = u"시간:09:00:01 005930 줄 "_s + QString::number(log.lineCount() - 1);
    // Lines are numbered from 0, so the last index, lineCount - 1, is also the number in its text.
    EXPECT_EQ(log.line(log.lineCount() - 1).toString(), lastLine);
}

// ---- The cache

struct SecondFetchCase
{
    const char *label;
    // These are merged over the server values, and a key present in both takes the case's value.
    QMap<QString, QString> settings; // besides those that reach the server
    // Whether the second round sends the whole file again or nothing.
    bool transfersAgain;
};

// Lets gtest print the case as its label.
void PrintTo(const SecondFetchCase &c, std::ostream *out)
{
    *out << c.label;
}

class DayLogFetchTwice : public DayLogFetch, public ::testing::WithParamInterface<SecondFetchCase>
{
};

TEST_P(DayLogFetchTwice, GivesTheSameLinesWithTheNetworkAsTheCacheAllows)
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "시간:09:00:01 005930 현재가:71,000 줄 " + QByteArray::number(i) + "\r\n";
    server.writeLog(u"20240501.log"_s, bytes);
    // The log's modification time is set ten minutes in the past.
    server.setLogModified(u"20240501.log"_s, QDateTime::currentDateTimeUtc().addSecs(-600));
    QMap<QString, QString> values = settingsValuesFor(server);
    values.insert(GetParam().settings);
    settingsFile.write(values);
    ui.Button93->click();

    QList<QStringList> lines;
    QList<qint64> sent;
    // Each round builds a new download, so the second round can reuse only what outlives the
    // object, such as the cache folder.
    for (int round = 0; round < 2; ++round) {
        const qint64 before = server.bytesSent();
        DayLogDownload download(*ui.Panel47, settings(), testTimeouts());
        download.connect();
        lines.append(linesOf(download.fetchSelected(form->runSettings().selectedName)));
        sent.append(server.bytesSent() - before);
    }

    EXPECT_EQ(lines[0].size(), 5000);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(sent[0], bytes.size());
    // With caching the rounds send {size, 0}. With cache off they send {size, size}.
    EXPECT_EQ(sent[1], GetParam().transfersAgain ? bytes.size() : 0);
    const QDir cache(dayLogCacheFolder());
    // With caching one file stays in the cache folder; with cache off, none.
    EXPECT_EQ(cache.entryList(QDir::Files).size(), GetParam().transfersAgain ? 0 : 1);
    expectPanelHiddenAndEmpty();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DayLogFetchTwice,
    ::testing::Values(SecondFetchCase{"cache_by_default", {}, false},
                      SecondFetchCase{"cache_off", {{u"cache"_s, u"off"_s}}, true}),
    [](const ::testing::TestParamInfo<SecondFetchCase> &info) { return info.param.label; });

struct NoSelectionCase
{
    const char *label;
    // Leaves the list with no selected row.
    std::function<void(FileListBox &)> arrange;
};

void PrintTo(const NoSelectionCase &c, std::ostream *out)
{
    *out << c.label;
}

class DayLogFetchWithoutSelection : public DayLogFetch,
                                    public ::testing::WithParamInterface<NoSelectionCase>
{
};

TEST_P(DayLogFetchWithoutSelection, IsRefusedBeforeAnythingIsFetched)
{
    server.writeLog(u"a.log"_s, "a\n");
    server.writeLog(u"b.log"_s, "b\n");
    ui.Button93->click();
    GetParam().arrange(*ui.FileListBox1);
    // Kept so the test can show the refused fetch never wrote to the panel.
    const QString textBefore = ui.Panel47->text();

    DayLogDownload download(*ui.Panel47, settings(), testTimeouts());
    download.connect();
    // Only ServerError is caught, so any other exception fails the test.
    try {
        download.fetchSelected(form->runSettings().selectedName);
        ADD_FAILURE() << "no error";
    } catch (const ServerError &error) {
        EXPECT_TRUE(error.message().contains(u"선택되지 않았습니다"_s))
            << error.message().toStdString();
    }
    // The refusal comes before any transfer.
    EXPECT_EQ(withPrefix(server.commands(), u"RETR"_s), QStringList{});
    EXPECT_FALSE(ui.Panel47->isVisible());
    EXPECT_EQ(ui.Panel47->text(), textBefore) << "the notice panel was not used";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DayLogFetchWithoutSelection,
    ::testing::Values(NoSelectionCase{"empty_list", [](FileListBox &list) { list.clear(); }},
                      NoSelectionCase{"selection_cleared",
                                      [](FileListBox &list) { list.clearSelection(); }}),
    [](const ::testing::TestParamInfo<NoSelectionCase> &info) { return info.param.label; });

// ---- Progress in the notice panel

const QRegularExpression
    kProgressText(u"^데이타 수신 중 (\\d+\\.\\d)(?: / (\\d+\\.\\d))? (KB|MB|GB)$"_s);

// Servers that send slowly or stop, each made by its test.
class DayLogFetchProgress : public MainFormFixture
{
protected:
    // Each test writes it for the server it builds.
    SettingsFile settingsFile;
};

TEST_F(DayLogFetchProgress, ShowsTheBytesReceivedOfTheWholeWhileTheLogArrives)
{
    // The server sends 4096 bytes, pauses 20 ms, and so on: the transfer lasts at least a third
    // of a second, several progress intervals, however fast the machine.
    FtpTestServer::Options options;
    options.dripIntervalMs = 20;
    FtpTestServer server(options);
    // 64 KiB in 4096-byte chunks is 16 pauses of 20 ms, so at least 320 ms.
    const QByteArray bytes(64 * 1024, 'x');
    server.writeLog(u"20240501.log"_s, bytes);
    settingsFile.write(settingsValuesFor(server));
    // The list is filled by hand, so row 0 is this log.
    ui.FileListBox1->clear();
    ui.FileListBox1->addItem(u"20240501.log"_s);
    ui.FileListBox1->setCurrentRow(0);

    DayLogDownload download(*ui.Panel47, loadServerSettings(settingsFile.path()),
                            FtpTimeouts{2000ms, 5000ms});
    download.connect();
    // Made after connect, so its samples and elapsed time cover the fetch only.
    PanelSampler sampler(*ui.Panel47);
    const DayLogText log = download.fetchSelected(form->runSettings().selectedName);
    // Bounds the count of texts. If the elapsed time is four progress intervals, at most six texts
    // may have been shown.
    const qint64 elapsed = sampler.elapsedMs();

    EXPECT_EQ(log.text().size(), bytes.size());
    EXPECT_FALSE(ui.Panel47->isVisible());
    EXPECT_TRUE(ui.Panel47->text().isEmpty());

    const QString seen = sampler.texts.join(u" | "_s);
    // The panel must keep its screen geometry on every visible sample.
    const QRect expected = NoticePanel::geometryFor(QGuiApplication::primaryScreen()->size());
    for (const QRect &geometry : sampler.geometries)
        EXPECT_EQ(geometry, expected);
    int partial = 0;
    double lastReceived = -1;
    for (const QString &text : sampler.texts) {
        const QRegularExpressionMatch match = kProgressText.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        // A text without a total is skipped. Every text with one must show 64.0 KB, received must
        // never drop, and partial counts the samples strictly between 0 and 64.
        if (match.captured(2).isEmpty())
            continue; // before the size was known
        EXPECT_EQ(match.captured(2) + u' ' + match.captured(3), u"64.0 KB"_s) << seen.toStdString();
        const double received = match.captured(1).toDouble();
        EXPECT_GE(received, lastReceived) << seen.toStdString();
        lastReceived = received;
        if (received > 0 && received < 64.0)
            ++partial;
    }
    EXPECT_GE(partial, 1) << "a part of the log on its way: " << seen.toStdString();
    // Each text stays at least its interval before the next replaces it.
    EXPECT_LE(sampler.texts.size(), elapsed / DayLogDownload::kProgressIntervalMs + 2)
        << seen.toStdString();
}

TEST_F(DayLogFetchProgress, IsHiddenAndEmptiedWhenTheTransferFails)
{
    FtpTestServer::Options options;
    // Only the first of the three megabytes arrives.
    options.stallAfterBytes = 1024 * 1024; // then silence
    FtpTestServer server(options);
    server.writeLog(u"20240501.log"_s, QByteArray(3 * 1024 * 1024, 'x'));
    settingsFile.write(settingsValuesFor(server));
    ui.FileListBox1->clear();
    ui.FileListBox1->addItem(u"20240501.log"_s);
    ui.FileListBox1->setCurrentRow(0);
    // The panel's text when 1 MiB of the 3 MiB has come.
    const QString stalledText = u"데이타 수신 중 1.0 / 3.0 MB"_s;

    // The window's clock, which the client's stall watch reads, moves on only once the panel
    // shows the megabyte the server sends before it goes silent.
    VirtualClock clock;
    const ScopedDelayClock useClock(clock);
    DayLogDownload download(*ui.Panel47, loadServerSettings(settingsFile.path()),
                            FtpTimeouts{2000ms, 800ms});
    download.connect();
    PanelSampler sampler(*ui.Panel47);
    QTimer silence;
    // Polled every 5 ms, the clock jumps only once the stalled text shows, so the stall cannot be
    // declared before the megabyte arrives.
    QObject::connect(&silence, &QTimer::timeout, &silence, [&] {
        if (ui.Panel47->text() == stalledText)
            clock.advance(1000);
    });
    silence.start(5);
    // The fetch must fail with ServerError; afterwards the panel must be hidden and emptied.
    EXPECT_THROW(download.fetchSelected(form->runSettings().selectedName), ServerError);

    EXPECT_TRUE(sampler.texts.contains(stalledText)) << sampler.texts.join(u" | "_s).toStdString();
    EXPECT_FALSE(ui.Panel47->isVisible());
    EXPECT_TRUE(ui.Panel47->text().isEmpty());
}

struct ProgressTextCase
{
    qint64 received;
    // -1 stands for an unknown size, and then only the received amount is shown.
    qint64 total;
    QString text;
};

void PrintTo(const ProgressTextCase &c, std::ostream *out)
{
    *out << c.received << " of " << c.total;
}

class ProgressText : public ::testing::TestWithParam<ProgressTextCase>
{
};

TEST_P(ProgressText, ShowsBothSizesInTheUnitOfTheLarger)
{
    // The unit follows the larger value. For 12,897,485 of 200 MiB, 12,897,485 / 1,048,576 rounds
    // to 12.3 MB. For 1 MiB of 3 GiB, 1/3072 GiB shows as 0.0.
    EXPECT_EQ(fetchProgressText(GetParam().received, GetParam().total), GetParam().text);
}

constexpr qint64 kMiB = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProgressText,
    ::testing::Values(ProgressTextCase{0, -1, u"데이타 수신 중 0.0 KB"_s},
                      ProgressTextCase{0, 0, u"데이타 수신 중 0.0 / 0.0 KB"_s},
                      ProgressTextCase{512, 2048, u"데이타 수신 중 0.5 / 2.0 KB"_s},
                      ProgressTextCase{3 * kMiB / 2, -1, u"데이타 수신 중 1.5 MB"_s},
                      ProgressTextCase{12'897'485, 200 * kMiB, u"데이타 수신 중 12.3 / 200.0 MB"_s},
                      ProgressTextCase{512 * 1024, kMiB, u"데이타 수신 중 0.5 / 1.0 MB"_s},
                      ProgressTextCase{kMiB, 3 * 1024 * kMiB, u"데이타 수신 중 0.0 / 3.0 GB"_s}));

TEST_F(DayLogFetchProgress, TheLongestTextFitsTheNoticePanel)
{
    const NoticePanel &panel = *ui.Panel47;
    const QFontMetrics metrics(panel.font());
    // The widest value that is still written in MB, used for both sizes.
    const QString longest = fetchProgressText(1023 * kMiB, 1023 * kMiB);
    EXPECT_EQ(longest, u"데이타 수신 중 1023.0 / 1023.0 MB"_s);
    // The text must fit inside the panel's frame, which takes a frame width on each side.
    EXPECT_LT(metrics.horizontalAdvance(longest), NoticePanel::kWidth - 2 * panel.frameWidth());
}

} // namespace
} // namespace velmorant::testing
