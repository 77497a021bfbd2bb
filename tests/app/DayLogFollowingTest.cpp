// Following a growing day log on the real test server: only the bytes it added come over,
// a line still being written waits for its end, and a rewritten log or a dead server ends it.
#include "ServerButtonSupport.h"
#include "app/following/DayLogTail.h"
#include "app/serveraccess/DayLogDownload.h"
#include "server/DayLogFetcher.h"
#include "server/ServerError.h"
#include "server/ServerSettings.h"

#include <QDateTime>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

using Outcome = DayLogLook::Outcome;

// Gathers the lines from index from up to, but not including, to as strings; gives an empty list
// when from is not below to.
QStringList linesOf(const DayLogText &log, qsizetype from, qsizetype to)
{
    QStringList lines;
    for (qsizetype i = from; i < to; ++i)
        lines.append(log.line(i).toString());
    return lines;
}

// Each test starts with a tail that has already caught up: the server holds a log of RunLines
// lines, the window lists it, the download fetches it in full, and the tail is built from those
// same bytes and that line count.
class DayLogFollow : public ServerButtonFixture
{
protected:
    static constexpr int RunLines = 5000;

    void SetUp() override
    {
        ServerButtonFixture::SetUp();
        // Each line carries its own index and ends in CRLF, so no two run lines are alike.
        for (int i = 0; i < RunLines; ++i)
            runBytes += "[10:00:00.000] 005930 현재가:71000 줄 " + QByteArray::number(i) + "\r\n";
        server.writeLog(Name, runBytes);
        // The time is set 600 s back so that the later writes, at 300 and 200 s back, each move it
        // forward.
        server.setLogModified(Name, QDateTime::currentDateTimeUtc().addSecs(-600));
        // The server button's click lists the folder, which fills the form's selected name that is
        // read at 45.
        ui.Button93->click();
        download.emplace(*ui.Panel47, loadServerSettings(settingsFile.path()), testTimeouts());
        download->connect();
        name = *form->runSettings().selectedName;
        const DayLogText run = download->fetchSelected(name);
        ASSERT_EQ(run.lineCount(), RunLines);
        // The tail gets the run's bytes and line count, so its first look compares the server's
        // file against exactly what was fetched.
        following.emplace(*download, name, runBytes, run.lineCount());
    }

    // The engine writes on: the file grows and its time moves on.
    void engineWrites(const QByteArray &bytes, int secondsLater)
    {
        server.appendLog(Name, bytes);
        server.setLogModified(Name, QDateTime::currentDateTimeUtc().addSecs(secondsLater));
    }

    const QString Name = u"today.log"_s;
    QByteArray runBytes;
    DayLogName name;
    std::optional<DayLogDownload> download;
    std::optional<DayLogTail> following;
};

TEST_F(DayLogFollow, HandsOnEachCompletedLineOnceAndTransfersOnlyWhatIsNew)
{
    // With nothing written since the fetch, the look reports NothingNew and the server sends zero
    // bytes.
    qint64 before = server.bytesSent();
    EXPECT_EQ(following->look().outcome, Outcome::NothingNew);
    EXPECT_EQ(server.bytesSent() - before, 0);

    // The third line has no CRLF yet, so only two lines are complete: the new lines run from index
    // 5000 up to 5002, and the partial one is held back.
    const QByteArray added = "[10:00:01.000] 000660 현재가:120500\r\n"
                             "[10:00:02.000] 005930 현재가:71100\r\n"
                             "[10:00:03.000] 005930 현재"; // the engine is still writing it
    engineWrites(added, -300);
    before = server.bytesSent();
    DayLogLook look = following->look();
    ASSERT_EQ(look.outcome, Outcome::NewLines);
    EXPECT_EQ(look.firstNewLine, RunLines);
    EXPECT_EQ(look.endOfNewLines, RunLines + 2);
    EXPECT_EQ(linesOf(look.text, look.firstNewLine, look.endOfNewLines),
              (QStringList{u"[10:00:01.000] 000660 현재가:120500"_s,
                           u"[10:00:02.000] 005930 현재가:71100"_s}));
    // The look's text still begins with the run's first line, so it holds the whole log and not
    // only the added lines.
    EXPECT_EQ(linesOf(look.text, 0, 1), linesOf(DayLogText::fromBytes(QByteArray(runBytes)), 0, 1));
    const qint64 sent = server.bytesSent() - before;
    EXPECT_EQ(sent, look.networkBytes);
    // The bytes sent stay within the added bytes plus DayLogFetcher::EndCheckBytes, so the first
    // 5000 lines are not sent again.
    EXPECT_LE(sent, added.size() + DayLogFetcher::EndCheckBytes);

    // This ends the held line: "…005930 현재" and "가:71200" join into one line at index RunLines +
    // 2.
    engineWrites("가:71200\r\n", -200);
    look = following->look();
    ASSERT_EQ(look.outcome, Outcome::NewLines);
    EXPECT_EQ(look.firstNewLine, RunLines + 2);
    EXPECT_EQ(linesOf(look.text, look.firstNewLine, look.endOfNewLines),
              QStringList{u"[10:00:03.000] 005930 현재가:71200"_s});

    EXPECT_EQ(following->look().outcome, Outcome::NothingNew);
}

TEST_F(DayLogFollow, ALogWrittenAfreshCannotBeFollowed)
{
    QByteArray fresh = runBytes;
    // The code has the same length, so the file still grows, yet its earlier bytes differ; the
    // look must see this as a rewrite, not as growth.
    fresh.replace("005930", "035720");
    fresh += "[10:00:01.000] 035720 현재가:1\r\n";
    server.writeLog(Name, fresh);
    server.setLogModified(Name, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(following->look().outcome, Outcome::Rewritten);
}

TEST_F(DayLogFollow, AServerThatStoppedAnsweringIsAnError)
{
    server.stop();
    // Once the server is stopped, look throws ServerError instead of reporting an outcome.
    EXPECT_THROW(following->look(), ServerError);
}

} // namespace
} // namespace velmorant::testing
