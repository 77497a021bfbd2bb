// The chart button end to end: the real window, the real FTP server, the replay of every
// stock with its notices, stop, pause, limit, pictures, errors and the window's release.
#include "QtPrinting.h"
#include "WindowRunSupport.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <ostream>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

using testsupport::withPrefix;

const QString Loading = u"서버에서 데이타를 불러오는 중입니다."_s;
const QString Stopped = u"출력 중단합니다."_s;
const QString Between = u" 그래프 종목간 일시정지."_s;
const QString Done = u"검색 완료."_s;
const QString ErrorBox = u"챠트 출력 오류. "_s;
const QString ErrorNotice = u"챠트출력 오류가 있습니다.."_s;
const QString NoLineKept = u"선택한 시간과 종목에 해당하는 줄이 없습니다."_s;

// Three stocks replayed in the order 005930 (8 lines), 000660 (6), 035720 (4).
const std::vector<StockSpec> ThreeStocks = {{u"000660"_s, 6}, {u"005930"_s, 8}, {u"035720"_s, 4}};

// Adds helpers on top of WindowRunFixture that read the window back after runChart(). They cover
// the idle state, the chart's points, the picture folders and the reason notice, so each test only
// states what its own run changes.
class WindowRun : public WindowRunFixture
{
protected:
    // Every way a run ends (Done, stop, limit, error) must leave this state: the chart button
    // enabled again, the file panel back at width 170, and the notice panel hidden with no text
    // left in it.
    void expectIdleWindow()
    {
        EXPECT_TRUE(ui.Button3->isEnabled());
        EXPECT_EQ(form->filePanelWidth(), 170);
        EXPECT_FALSE(ui.Panel47->isVisible());
        EXPECT_TRUE(ui.Panel47->text().isEmpty());
    }

    // Sums every series listed in SeriesLayout, so zero proves the whole chart was cleared rather
    // than just the candle series.
    qsizetype totalPoints()
    {
        qsizetype total = 0;
        for (const SeriesSpec &spec : SeriesLayout)
            total += chart().pointCount(spec.series);
        return total;
    }

    // The day log's run folders, oldest first.
    QStringList runFolders(const QString &dayLog) const
    {
        // Run folder names are timestamps such as "yyyy-MM-dd hh.mm.ss", as the replay test
        // checks, so sorting by name puts them in time order.
        return QDir(picturesFolder + u'/' + dayLog)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The pictures of the day log's one run folder (none without one).
    QStringList pictureFiles(const QString &dayLog) const
    {
        const QStringList runs = runFolders(dayLog);
        // A second run folder would make the pick ambiguous; the failure message lists every
        // folder joined by '|'.
        EXPECT_LE(runs.size(), 1) << runs.join(u'|').toStdString();
        if (runs.isEmpty())
            return {};
        return QDir(picturesFolder + u'/' + dayLog + u'/' + runs.front())
            .entryList(QDir::Files, QDir::Name);
    }

    // The reason notice that follows the error notice: its text, shown for five seconds.
    QString reasonShown()
    {
        // The reason has no fixed text of its own, so it is found by its position after the error
        // notice.
        const int at = notices->texts().indexOf(ErrorNotice);
        EXPECT_GE(at, 0);
        // The reason must be the last notice, exactly one after the error notice. Otherwise an
        // empty text is returned, so the callers' contains() and equality checks fail instead of
        // reading the wrong entry.
        EXPECT_EQ(notices->texts().size(), at + 2) << notices->texts().join(u'|').toStdString();
        if (at < 0 || notices->texts().size() != at + 2)
            return {};
        // shown.back() is the reason only because the size was just checked to be at + 2.
        const NoticeRecorder::Shown &reason = notices->shown.back();
        // The reason stays up for 5000 ms on the virtual clock, unlike the 2000 ms pauses and the
        // 1000 ms loading notice.
        EXPECT_EQ(reason.toMs - reason.fromMs, 5000);
        return reason.text;
    }
};

TEST_F(WindowRun, RefusesBeforeAListingAndChangesNothingElse)
{
    // The refusal arrives as a modal box inside click(); answerer records the box so the test can
    // read its text after click() returns.
    ModalBoxAnswerer answerer;
    ui.Button3->click();
    ASSERT_TRUE(answerer.box().seen);
    EXPECT_EQ(answerer.box().text, u"서버 접속후 챠트실행을 해주세요."_s);
    EXPECT_TRUE(notices->shown.empty());
    // The refusal comes before any connection, so the server has logged no commands at all.
    EXPECT_TRUE(server.commands().isEmpty());
    EXPECT_TRUE(ui.Button3->isEnabled());
    EXPECT_EQ(form->filePanelWidth(), 170);
}

TEST_F(WindowRun, ReplaysEveryStockWithPicturesAndPausesThenReportsDone)
{
    serveAndList(u"20261211.log"_s, dayLogOf(ThreeStocks));
    // The stop is requested before the click; the run must start afresh, so the full five-notice
    // sequence below proves it was ignored.
    requestStop(); // a stop left from before does not stop the new run

    runChart();

    // One Between appears per stock, three here, then Done. The first notice (Loading) lasts 1000
    // ms and each later one 2000 ms.
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Between, Between, Between, Done}));
    EXPECT_EQ(notices->shown.front().toMs - notices->shown.front().fromMs, 1000);
    for (std::size_t i = 1; i < notices->shown.size(); ++i)
        EXPECT_EQ(notices->shown[i].toMs - notices->shown[i].fromMs, 2000) << i;
    // One chord per stock, sent after each replay so the screenshot shows the finished chart.
    EXPECT_EQ(keyboard.chords, 3);
    // File names are a three-digit replay index and the stock code, so they follow the replay
    // order given at ThreeStocks.
    EXPECT_EQ(pictureFiles(u"20261211.log"_s),
              (QStringList{u"000-005930.png"_s, u"001-000660.png"_s, u"002-035720.png"_s}));
    const QString run = runFolders(u"20261211.log"_s).value(0);
    EXPECT_TRUE(QDateTime::fromString(run, u"yyyy-MM-dd hh.mm.ss"_s).isValid())
        << run.toStdString();
    // The saved picture has the form's size, so it is a capture of the whole window, not just the
    // chart.
    const QImage picture(picturesFolder + u"/20261211.log/"_s + run + u"/000-005930.png"_s);
    EXPECT_EQ(picture.size(), form->size());
    EXPECT_EQ(totalPoints(), 0) << "every stock is cleared after its replay";
    EXPECT_TRUE(chart().titleText().isEmpty());
    // Listbreak reads "0" after a run that reached Done; the stop tests expect "1".
    EXPECT_EQ(Listbreak(), u"0"_s);
    expectIdleWindow();
    EXPECT_TRUE(server.commands().contains(u"RETR 20261211.log"_s));
}

TEST_F(WindowRun, SendsTheSixKeyChordAfterEachStock)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 2}}));
    ui.CheckBox1->setChecked(false);
    keyboard.scanCodeOffset = 10;

    runChart();

    // Each expected scan code is the virtual key plus 10, which shows the chord used scanCode()
    // for every key. The first three keys carry 0 and the same three then repeat in reverse order
    // carrying 2.
    const std::vector<SyntheticKey> expected = {{0x5B, 0x5B + 10, 0}, {0xA4, 0xA4 + 10, 0},
                                                {0x2C, 0x2C + 10, 0}, {0x2C, 0x2C + 10, 2},
                                                {0xA4, 0xA4 + 10, 2}, {0x5B, 0x5B + 10, 2}};
    EXPECT_EQ(keyboard.sent, expected);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
}

TEST_F(WindowRun, DrawsTheStocksLastStepBeforeTheChord)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 4}}));
    ui.CheckBox1->setChecked(false);
    qint64 drawingsAfterLastLine = -1;
    qint64 drawingsAtChord = -1;
    // The snapshot is taken when the only stock holds its fourth and last candle. A replot counted
    // after it but before the chord means the last step was drawn before the capture.
    atStep(0, 4, [&] { drawingsAfterLastLine = chart().replotCount(); });
    keyboard.onSend = [&] { drawingsAtChord = chart().replotCount(); };

    runChart();

    ASSERT_GE(drawingsAfterLastLine, 0);
    EXPECT_GT(drawingsAtChord, drawingsAfterLastLine)
        << "the desktop's screenshot shows the finished stock";
}

TEST_F(WindowRun, FetchesADayLogWhoseNameTheServerListsInCp949)
{
    const QByteArray georae = "\xB0\xC5\xB7\xA1.log"; // "거래.log" in CP949
    // The server lists the raw bytes. The list box must show the decoded name, and the picture
    // folder below must use that decoded name too.
    server.writeLogNamedBy(georae, dayLogOf({{u"005930"_s, 2}}));
    ui.Button93->click();
    ASSERT_EQ(ui.FileListBox1->names(), QStringList{u"거래.log"_s});
    ui.FileListBox1->setCurrentRow(0);
    ui.CheckBox1->setChecked(false);

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
    EXPECT_EQ(pictureFiles(u"거래.log"_s), QStringList{u"000-005930.png"_s});
}

TEST_F(WindowRun, AServerFailureShowsTheErrorBoxAndItsDetailGoesToStandardError)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 2}}));
    // The listing has already succeeded, so only the run's fetch of the file fails.
    QFile::remove(server.logFolderPath() + u"/day.log"_s); // gone before the run fetches it
    BoxWatcher box;
    // StderrCapture collects standard error for the length of the run, so the detail printed there
    // can be checked after it.
    StderrCapture stderrText;

    runChart();

    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.text(), ErrorBox);
    const QString reason = reasonShown();
    // The reason names the server's address and port, and says which file could not be fetched.
    EXPECT_TRUE(reason.contains(u"127.0.0.1:%1"_s.arg(server.port()))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(u"로그 파일 \"day.log\" 을(를) 받을 수 없습니다"_s))
        << reason.toStdString();
    EXPECT_TRUE(stderrText.text().contains(u"day.log"_s)) << stderrText.text().toStdString();
    expectIdleWindow();
}

TEST_F(WindowRun, ARefusedLoginSaysWhyInTheWindow)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 2}}));
    QMap<QString, QString> values = settingsValuesFor(server);
    // The listing logged in with the old password, so only the run's own login is refused.
    values[u"password"_s] = u"Wrong-Pw-3e"_s; // changed after the listing
    settingsFile.write(values);
    BoxWatcher box;

    runChart();

    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.text(), ErrorBox);
    const QString reason = reasonShown();
    EXPECT_TRUE(reason.contains(u"127.0.0.1:%1"_s.arg(server.port()))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(u"로그인할 수 없습니다"_s)) << reason.toStdString();
    // The refused password never appears in the window's text.
    EXPECT_FALSE(reason.contains(u"Wrong-Pw-3e"_s));
    expectIdleWindow();
}

TEST_F(WindowRun, AScanCodeAboveOneByteEndsOnTheErrorPath)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 2}, {u"000660"_s, 1}}));
    keyboard.scanCodeOffset = 200; // Alt (0xA4) maps above 255
    // With the offset, 0xA4 + 200 = 364, which cannot fit in a byte. The run fails before any key
    // is sent: sent stays empty and the first stock's two candles stay on the chart.
    BoxWatcher box;

    runChart();

    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.text(), ErrorBox);
    EXPECT_TRUE(keyboard.sent.empty());
    EXPECT_EQ(reasonShown(), u"이 키보드로는 화면 캡처 단축키를 보낼 수 없습니다."_s);
    EXPECT_EQ(chart().pointCount(Series::Series13), 2) << "the stock's chart is kept";
    expectIdleWindow();
}

TEST_F(WindowRun, StopInMidStockKeepsThePartialChart)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    // The stop is clicked while the second stock in replay order (000660) holds its third candle;
    // that line is still drawn, so both series end with 3 points.
    atStep(1, 3, [this] { ui.Button4->click(); });

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Between, Stopped}));
    EXPECT_EQ(chart().pointCount(Series::Series13), 3) << "the line that was running finishes";
    EXPECT_EQ(chart().pointCount(Series::Series14), 3);
    // "1" here against "0" after a run that finished.
    EXPECT_EQ(Listbreak(), u"1"_s);
    expectIdleWindow();
}

TEST_F(WindowRun, EscapeStopsLikeTheStopButton)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    // The Escape key arrives through FormKeyPress while the first stock holds two candles. No
    // Between appears because the run ends before that stock's pause.
    atStep(0, 2, [this] {
        form->FormKeyPress(
            QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))));
    });

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Stopped}));
    EXPECT_EQ(chart().pointCount(Series::Series13), 2);
}

TEST_F(WindowRun, PauseHoldsAfterTheLineAndResumesWhereItStopped)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    qsizetype candlesWhenResumed = -1;
    qint64 resumedAt = 0;
    // At the fourth candle, Button2 holds the replay. A clock event 5000 ms later records the
    // candle count and clicks again. Still 4 when resumed means no line was plotted while holding.
    atStep(0, 4, [this, &candlesWhenResumed, &resumedAt] {
        ui.Button2->click(); // "||": the replay holds after this line
        clock.postAt(clock.nowMs() + 5000, [this, &candlesWhenResumed, &resumedAt] {
            candlesWhenResumed = chart().pointCount(Series::Series13);
            resumedAt = clock.nowMs();
            ui.Button2->click();
        });
    });
    const qint64 start = clock.nowMs();

    runChart();

    EXPECT_EQ(candlesWhenResumed, 4) << "nothing was added while holding";
    EXPECT_GE(resumedAt - start, 5000);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
    // After resuming, Button2 shows ">>" again.
    EXPECT_EQ(ui.Button2->text(), u">>"_s);
}

// One limit scenario: the stock count, the limit set in SpinEdit1, and the notices that the run
// must show.
struct LimitCase
{
    const char *name;
    int limit;
    int stocks;
    int replayed; // stocks whose pause notice was shown
    // Whether the run ends with the stop notice instead of Done.
    bool stopped;
};

// The case's name in test listings, rather than its bytes.
void PrintTo(const LimitCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowRunLimit : public WindowRun, public ::testing::WithParamInterface<LimitCase>
{
};

// Stock i gets code 100000 + i and 20 - i lines, e.g. 20, 19, 18, so no two stocks have the same
// length.
TEST_P(WindowRunLimit, ReplaysAtMostTheLimitThenStops)
{
    const LimitCase &c = GetParam();
    std::vector<StockSpec> stocks;
    for (int i = 0; i < c.stocks; ++i)
        stocks.push_back({u"%1"_s.arg(100000 + i), 20 - i});
    serveAndList(u"day.log"_s, dayLogOf(stocks));
    ui.CheckBox98->setChecked(false);
    // The limit is set after the listing and before the click; the run reads it when it starts.
    ui.SpinEdit1->setValue(c.limit);

    runChart();

    QStringList expected{Loading};
    for (int i = 0; i < c.replayed; ++i)
        expected.append(Between);
    expected.append(c.stopped ? Stopped : Done);
    EXPECT_EQ(notices->texts(), expected);
    expectIdleWindow();
}

// Five of eight: five pauses, then Stopped. Five of five and five of three: every stock is
// replayed, then Done. A limit of 0 replays all eight. A limit of -1 replays none and ends as
// Stopped.
INSTANTIATE_TEST_SUITE_P(Limits, WindowRunLimit,
                         ::testing::Values(LimitCase{"five_of_eight", 5, 8, 5, true},
                                           LimitCase{"five_of_five", 5, 5, 5, false},
                                           LimitCase{"five_of_three", 5, 3, 3, false},
                                           LimitCase{"none", 0, 8, 8, false},
                                           LimitCase{"negative", -1, 3, 0, true}),
                         [](const ::testing::TestParamInfo<LimitCase> &info) {
                             // The case name becomes the test's name in listings and filters.
                             return info.param.name;
                         });

TEST_F(WindowRun, ABadLineEndsTheRunAndNamesTheLineOnStandardError)
{
    // Two stocks interleave as 005930, 000660, 005930, 000660, 005930. Index 3 is therefore the
    // file's fourth line, 000660's second.
    QByteArray log = dayLogOf({{u"005930"_s, 3}, {u"000660"_s, 2}});
    // The fourth line of the file belongs to 000660, replayed second; its price is unreadable.
    QList<QByteArray> lines = log.split('\n');
    // The replacement keeps the trailing \r because the log is split on '\n' alone; the reason
    // below quotes what the parser found after "현재가:".
    lines[3] = "[09:20:00.000] 000660 시간:092000 현재가: 985\r";
    log = lines.join('\n');
    serveAndList(u"bad.log"_s, log);
    ui.CheckBox98->setChecked(false);
    BoxWatcher box;
    StderrCapture stderrText;

    runChart();

    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.text(), ErrorBox);
    // 005930 finishes with its pause before 000660 fails. Only the first three notices are fixed
    // here; the reason after them is checked by reasonShown().
    EXPECT_EQ(notices->texts().mid(0, 3), (QStringList{Loading, Between, ErrorNotice}));
    EXPECT_EQ(reasonShown(), u"4번째 줄: \"현재가:\" 뒤에 값이 없습니다."_s);
    EXPECT_TRUE(stderrText.text().contains(u"bad.log: line 4:"_s))
        << stderrText.text().toStdString();
    // Only 000660's first line was plotted before its second line failed.
    EXPECT_EQ(chart().pointCount(Series::Series13), 1) << "the failing stock keeps its first line";
    expectIdleWindow();
}

TEST_F(WindowRun, NoSelectedFileConnectsThenEndsOnTheErrorPath)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 2}}));
    // With the selection cleared after listing, the run still connects and logs in but never asks
    // for a file.
    ui.FileListBox1->clearSelection();
    BoxWatcher box;

    runChart();

    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.text(), ErrorBox);
    EXPECT_TRUE(reasonShown().startsWith(u"받을 로그 파일이 선택되지 않았습니다."_s));
    const QStringList commands = server.commands();
    // One login for the listing and one for the run.
    EXPECT_EQ(withPrefix(commands, u"PASS"_s).size(), 2) << "listing and the run both logged in";
    EXPECT_EQ(withPrefix(commands, u"RETR"_s).size(), 0);
    expectIdleWindow();
}

// A time window and code filter under which no line of ThreeStocks is kept.
struct NoLineCase
{
    const char *name;
    QTime from;
    QTime to;
    QString codes;
};

void PrintTo(const NoLineCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowRunNoLine : public WindowRun, public ::testing::WithParamInterface<NoLineCase>
{
};

// One empty stock is replayed, its chord sent and its pause shown; it leaves no picture, and
// the end notice is followed by why nothing was drawn.
TEST_P(WindowRunNoLine, ReplaysOneEmptyStockThenSaysNoLineWasKept)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    // The filter is set from the window's time fields and the code field before the click.
    ui.UTime1->setTime(GetParam().from);
    ui.UTime2->setTime(GetParam().to);
    ui.Edit45->setText(GetParam().codes);

    runChart();

    // A single empty stock is replayed, so one chord is sent, and no picture is saved for it.
    EXPECT_EQ(keyboard.chords, 1);
    EXPECT_EQ(pictureFiles(u"day.log"_s), QStringList());
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Between, Done, NoLineKept}));
    EXPECT_EQ(notices->shown.back().toMs - notices->shown.back().fromMs, 5000);
    EXPECT_EQ(Listbreak(), u"0"_s);
    expectIdleWindow();
}

// No line falls after 14:00, a window whose start comes after its end keeps nothing, and code
// 123456 is not in the log; an empty codes string applies no code filter.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowRunNoLine,
    ::testing::Values(NoLineCase{"after_the_last_line", QTime(14, 0, 0), QTime(15, 0, 0), {}},
                      NoLineCase{"from_after_to", QTime(9, 20, 0), QTime(9, 0, 0), {}},
                      NoLineCase{"codes_match_nothing", QTime(9, 0, 0), QTime(15, 0, 0),
                                 u"123456"_s}),
    [](const ::testing::TestParamInfo<NoLineCase> &info) { return info.param.name; });

TEST_F(WindowRun, AServerGoneBeforeTheLogoutStillEndsTheRunAndGivesTheWindowBack)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    // The server stops after the first candle. The run still replays every stock from memory,
    // clears the chart and gives the window back.
    atStep(0, 1, [this] { server.stop(); }); // the day log is in memory; the logout fails

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
    EXPECT_EQ(totalPoints(), 0);
    EXPECT_EQ(Listbreak(), u"0"_s);
    expectIdleWindow();
}

TEST_F(WindowRun, TwoRunsInARowStartFromACleanChart)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    // The first run stops at the second stock's second candle, leaving 2 points and Listbreak "1".
    // The second run must clear both before starting.
    atStep(1, 2, [this] { ui.Button4->click(); });
    runChart();
    ASSERT_EQ(chart().pointCount(Series::Series13), 2);
    ASSERT_EQ(Listbreak(), u"1"_s);
    // Only the second run's notices stay for the check below.
    notices->shown.clear();

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
    EXPECT_EQ(totalPoints(), 0);
}

TEST_F(WindowRun, AClickWhileAStoppedRunFinishesStartsTheNextRunAfterIt)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    // The stop leaves a notice on screen. 500 ms into it, Button3 is already enabled and is
    // clicked, which queues a second run behind the first.
    atStep(0, 2, [this] {
        ui.Button4->click();
        // During the stop notice the button is enabled again; the user clicks it.
        clock.postAt(clock.nowMs() + 500, [this] {
            ASSERT_TRUE(ui.Button3->isEnabled());
            ui.Button3->click();
        });
    });

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Stopped, Loading, Done}));
    // The second Loading starts at the exact virtual millisecond the stop notice ends.
    EXPECT_EQ(notices->shown[1].toMs, notices->shown[2].fromMs)
        << "the second run starts only when the first has left";
    // Each run asks the server for the day log; the second takes its bytes from the cache.
    EXPECT_EQ(withPrefix(server.commands(), u"MDTM"_s).size(), 2);
    // The second run finds the day log unchanged (MDTM) and takes its bytes from the cache, so
    // RETR is sent only once.
    EXPECT_EQ(withPrefix(server.commands(), u"RETR"_s).size(), 1);
    expectIdleWindow();
}

TEST_F(WindowRun, ExitDuringARunStopsItThenEndsTheProgram)
{
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox98->setChecked(false);
    int endCallsDuringStopNotice = -1;
    // Exit is clicked at the first stock's third candle. 1000 ms later the stop notice is still
    // showing and the program must not have ended yet.
    atStep(0, 3, [this, &endCallsDuringStopNotice] {
        ui.Button1->click();
        clock.postAt(clock.nowMs() + 1000, [this, &endCallsDuringStopNotice] {
            endCallsDuringStopNotice = endProgramCalls;
        });
    });

    runChart();

    EXPECT_EQ(notices->texts(), (QStringList{Loading, Stopped}));
    EXPECT_EQ(endCallsDuringStopNotice, 0);
    // The program ends exactly once, after the stop notice.
    EXPECT_EQ(endProgramCalls, 1);
}

TEST_F(WindowRun, AnUnwritablePictureFolderIsReportedOnceAndTheRunGoesOn)
{
    QFile blocker(pictures.filePath(u"Velmorant Viewer"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // With CheckBox1 unchecked there are no pause notices, as in the chord test, leaving Loading,
    // the folder report and Done.
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    ui.CheckBox1->setChecked(false);

    runChart();

    // Three stocks but a single folder report, and the chords below show each stock was still
    // replayed.
    ASSERT_EQ(notices->texts().size(), 3);
    EXPECT_TRUE(notices->texts()[1].contains(QDir::toNativeSeparators(picturesFolder)))
        << notices->texts()[1].toStdString();
    EXPECT_EQ(notices->texts().last(), Done);
    EXPECT_EQ(keyboard.chords, 3);
}

} // namespace
} // namespace velmorant::testing
