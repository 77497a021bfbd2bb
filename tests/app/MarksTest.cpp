// The marks a reviewer leaves, through the real window after real runs against a real FTP
// server: Ctrl+M and its note box, the marks list (a double click goes there, Delete removes),
// the markers on the chart, the marks file beside the state (a restart and a re-fetch of the
// same day find them, another day has its own), the CSV export read back by a CSV reader of the
// test's own, and the pictures.
#include "AppTestSupport.h"
#include "CsvReader.h"
#include "WindowRunSupport.h"
#include "app/marks/MarkNoteBox.h"
#include "app/marks/MarksController.h"
#include "app/marks/MarksCsv.h"
#include "app/marks/MarksFile.h"
#include "app/marks/MarksListWidget.h"
#include "app/marks/MarksOnChart.h"
#include "app/review/LineNavigator.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/shell/ProgramState.h"
#include "app/shell/StateFile.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "app/widgets/SplitterPane.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "platform/UserFolders.h"
#include "replay/KeptDay.h"
#include "server/DayLogCache.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// The day log's lines as text, split at its line ends.
QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Answers the next file dialog with `path`; what it proposed is kept.
std::shared_ptr<QString> answerFileDialog(const QString &path)
{
    auto proposed = std::make_shared<QString>();
    auto *timer = new QTimer(QApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, proposed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        *proposed = dialog->selectedFiles().value(0);
        // The dialog leaves the name box as it is while the box has the keyboard, which it
        // gets once the dialog is active: taken from it first, the name given always lands.
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        // Nothing picked in the dialog's views: a file picked there (the one proposed, once its
        // folder has loaded) would win over the name given.
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
            view->clearSelection();
        // QDialog's accept is public; the file dialog's own runs behind it.
        static_cast<QDialog *>(dialog)->accept();
    });
    timer->start();
    return proposed;
}

QImage rgb(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

class MarksTest : public WindowRunFixture
{
protected:
    void SetUp() override
    {
        WindowRunFixture::SetUp();
        settle();
    }

    void settle()
    {
        ui.CheckBox98->setChecked(false);
        ui.CheckBox1->setChecked(false);
        ui.SpinEdit1->setValue(0);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // The program ends and starts again with the same state file.
    void restart()
    {
        notices.reset();
        restartViewer();
        notices = std::make_unique<NoticeRecorder>(*ui.Panel47);
        settle();
    }

    MarksController &marks() { return viewer->marks(); }
    QTableWidget &table() { return marks().list().table(); }
    OpenStockController &open() { return viewer->review().openStock(); }
    LineNavigator &navigator() { return viewer->review().navigator(); }
    qsizetype candles() { return chart().pointCount(Series::Series13); }

    // Opens the stock at `position` standing at its step `steps` (from 1).
    void openAt(qsizetype position, qsizetype steps)
    {
        ASSERT_TRUE(open().open(position));
        ASSERT_GE(candles(), steps);
        open().back(candles() - steps);
        ASSERT_EQ(candles(), steps);
    }

    // Ctrl+M on the chart, the note typed in the box, Enter.
    void mark(const QString &note)
    {
        ui.Chart8->setFocus();
        QTest::keyClick(ui.Chart8, Qt::Key_M, Qt::ControlModifier);
        MarkNoteBox &box = marks().noteBox();
        ASSERT_TRUE(box.isVisible());
        ASSERT_TRUE(box.field().hasFocus());
        box.field().setText(note);
        QTest::keyClick(&box.field(), Qt::Key_Return);
        ASSERT_FALSE(box.isVisible());
    }

    QString cell(int row, int column) { return table().item(row, column)->text(); }

    // A double click as the mouse makes it: press, release, then the second press that the
    // system reports as a double click, and its release.
    void doubleClickRow(int row)
    {
        QWidget *viewport = table().viewport();
        const QPoint centre = table().visualItemRect(table().item(row, 0)).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    }

    // The notice on show now: a notice that does not wait takes over one still shown.
    QString noticeShown() { return ui.Panel47->isVisible() ? ui.Panel47->text() : QString(); }

    // Which stock each line belongs to: two stocks interleave line by line, 111111 (12 lines)
    // at the even lines and 222222 (8) at the odd ones, then 111111 alone.
    const QByteArray day = dayLogOf({{u"111111"_s, 12}, {u"222222"_s, 8}});
    const QString name = u"20261211.log"_s;
};

TEST_F(MarksTest, CtrlMMarksTheStepShownWithTheNoteTypedAndShowsItInTheListAndOnTheChart)
{
    serveAndList(name, day);
    runChart();

    // A complete run leaves the chart empty: nothing to mark.
    QTest::keyClick(ui.Chart8, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(marks().noteBox().isVisible());
    EXPECT_EQ(noticeShown(), MarksController::NothingToMark);
    EXPECT_TRUE(marks().marks().empty());

    openAt(0, 9);
    mark(u"돌파 확인"_s);
    ASSERT_EQ(marks().marks().count(), 1);
    const DayMark &marked = marks().marks().all().front();
    EXPECT_EQ(marked.stockCode, u"111111"_s);
    EXPECT_EQ(marked.step, 9);
    EXPECT_EQ(marked.line, 16) << "111111's ninth line is the day's seventeenth";
    EXPECT_EQ(marked.time, chart().pointLabel(Series::Series13, 8));
    EXPECT_EQ(marked.note, u"돌파 확인"_s);
    EXPECT_TRUE(ui.Chart8->hasFocus()) << "the keyboard goes back to the chart";
    EXPECT_EQ(noticeShown(), u"표시했습니다 (111111, 단계 9)."_s);

    ASSERT_EQ(table().rowCount(), 1);
    EXPECT_EQ(cell(0, MarksListWidget::Code), u"111111"_s);
    EXPECT_EQ(cell(0, MarksListWidget::Step), u"9"_s);
    EXPECT_EQ(cell(0, MarksListWidget::Time), marked.time);
    EXPECT_EQ(cell(0, MarksListWidget::LineNumber), u"17"_s);
    EXPECT_EQ(cell(0, MarksListWidget::Note), u"돌파 확인"_s);

    const std::vector<StepMarker> expected{{8, u"돌파 확인"_s}};
    EXPECT_EQ(chart().stepMarkers(), expected);
    ASSERT_EQ(chart().placedStepMarkers().size(), 1u);
    // Stepped back before it, the marker waits for its candle.
    open().back(3);
    chart().replotNow();
    EXPECT_TRUE(chart().placedStepMarkers().empty());
    open().forward(3);
    chart().replotNow();
    EXPECT_EQ(chart().placedStepMarkers().size(), 1u);

    // Esc drops what was typed.
    open().back(2);
    QTest::keyClick(ui.Chart8, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(marks().noteBox().isVisible());
    EXPECT_TRUE(marks().noteBox().field().text().isEmpty()) << "a step without a mark";
    marks().noteBox().field().setText(u"버릴 메모"_s);
    QTest::keyClick(&marks().noteBox().field(), Qt::Key_Escape);
    EXPECT_FALSE(marks().noteBox().isVisible());
    EXPECT_EQ(marks().marks().count(), 1);
    EXPECT_FALSE(stopRequested()) << "Esc in the box is not the window's stop key";
    EXPECT_TRUE(ui.Chart8->hasFocus());

    // The marked step again: the box holds its note, and Enter keeps the new one.
    open().forward(2);
    QTest::keyClick(ui.Chart8, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(marks().noteBox().field().text(), u"돌파 확인"_s);
    marks().noteBox().field().setText(u"되돌림"_s);
    QTest::keyClick(&marks().noteBox().field(), Qt::Key_Return);
    ASSERT_EQ(marks().marks().count(), 1);
    EXPECT_EQ(marks().marks().all().front().note, u"되돌림"_s);
    EXPECT_EQ(cell(0, MarksListWidget::Note), u"되돌림"_s);
    EXPECT_EQ(chart().stepMarkers(), (std::vector<StepMarker>{{8, u"되돌림"_s}}));

    // A mark with no note is kept too, and shows that it has none.
    openAt(1, 2);
    mark(QString());
    ASSERT_EQ(marks().marks().count(), 2);
    EXPECT_EQ(chart().stepMarkers(), (std::vector<StepMarker>{{1, MarksOnChart::NoNote}}))
        << "only the marks of the stock on the chart";
}

TEST_F(MarksTest, SurviveARestartAndARefetchOfTheirDayAndBelongToItAlone)
{
    QFile settings(settingsFile.path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = settings.readAll();
    settings.close();

    serveAndList(name, day);
    runChart();
    openAt(0, 5);
    mark(u"첫째"_s);
    openAt(1, 3);
    mark(u"둘째, 다른 종목"_s);
    const DayMarks before = marks().marks();
    ASSERT_EQ(before.count(), 2);

    // The state folder holds them, under the day log's hash name, the user's alone.
    const QString folder = marksFolder(viewer->state().path());
    const QString hashName =
        DayLogCacheKey::of(access().loadSettings(), DayLogNameFromText(name)).hashName();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{hashName + u".json"_s});
    EXPECT_EQ(marks().filePath(), MarksFilePath(folder, hashName));
    EXPECT_EQ(ReadMarksFile(marks().filePath()).marks, before);
#ifdef Q_OS_UNIX
    EXPECT_EQ(QFile::permissions(folder) & 0x0077, 0) << "no group or other access";
    EXPECT_EQ(QFile::permissions(marks().filePath()) & 0x0077, 0);
#endif

    restart();
    EXPECT_TRUE(marks().marks().empty()) << "no day kept yet";
    EXPECT_EQ(table().rowCount(), 0);

    serveAndList(name, day);
    runChart();
    EXPECT_EQ(marks().marks(), before);
    // In the day log's order: 222222's third line is the day's sixth, 111111's fifth its ninth.
    ASSERT_EQ(table().rowCount(), 2);
    EXPECT_EQ(cell(0, MarksListWidget::Note), u"둘째, 다른 종목"_s);
    EXPECT_EQ(cell(1, MarksListWidget::Note), u"첫째"_s);
    ASSERT_TRUE(open().open(1));
    EXPECT_EQ(chart().stepMarkers(), (std::vector<StepMarker>{{2, u"둘째, 다른 종목"_s}}));
    ASSERT_TRUE(open().open(0));
    EXPECT_EQ(chart().stepMarkers(), (std::vector<StepMarker>{{4, u"첫째"_s}}));

    // Another day has marks of its own: none yet.
    const QString otherName = u"20261212.log"_s;
    serveAndList(otherName, dayLogOf({{u"111111"_s, 6}, {u"333333"_s, 6}}));
    runChart();
    EXPECT_TRUE(marks().marks().empty());
    EXPECT_EQ(table().rowCount(), 0);
    ASSERT_TRUE(open().open(0));
    EXPECT_TRUE(chart().stepMarkers().empty());

    // The first day fetched again: its marks are back.
    serveAndList(name, day);
    runChart();
    EXPECT_EQ(marks().marks(), before);

    settings.open(QIODevice::ReadOnly);
    EXPECT_EQ(settings.readAll(), settingsBefore) << "the server settings file is only read";
}

// A marks file that cannot be read is told of in Korean and set aside as it was, under a name no
// earlier one took; the day starts afresh and its new marks are written beside it.
TEST_F(MarksTest, AnUnreadableMarksFileIsToldOfAndKeptAsideNeverOverwritten)
{
    const QString hashName =
        DayLogCacheKey::of(access().loadSettings(), DayLogNameFromText(name)).hashName();
    const QString file = MarksFilePath(marksFolder(viewer->state().path()), hashName);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    struct Case
    {
        QByteArray bytes;
        QString asideAs;
    };
    const std::vector<Case> cases{
        {"{\"marks\": [{\"lineNumber\": 3, \"code\": \"111111\"", u".unreadable"_s},
        {"{\"dayLog\": \"20261211.log\", \"marks\": 5}", u".unreadable-2"_s},
        // One good mark beside one whose line number is no line: not half of them.
        {"{\"marks\": [{\"lineNumber\": 3, \"code\": \"111111\"},"
         " {\"lineNumber\": 0, \"code\": \"222222\"}]}",
         u".unreadable-3"_s},
        {QByteArray("\xFF\xFE\x00{", 4), u".unreadable-4"_s},
    };
    serveAndList(name, day);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asideAs.toStdString());
        QFile corrupt(file);
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        corrupt.write(c.bytes);
        corrupt.close();

        runChart();
        const QString aside = file + c.asideAs;
        EXPECT_TRUE(notices->texts().contains(
            u"표시 파일을 읽을 수 없어 옮겨 두고 이 날의 표시를 새로 시작합니다: %1"_s.arg(
                QDir::toNativeSeparators(aside))))
            << notices->texts().join(u" | "_s).toStdString();
        EXPECT_TRUE(marks().marks().empty());
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);

        openAt(0, 3);
        mark(u"새로"_s);
        ASSERT_EQ(ReadMarksFile(file).marks, marks().marks());
        EXPECT_EQ(marks().marks().count(), 1);
    }
    // Every file set aside still holds what it held.
    for (const Case &c : cases) {
        QFile kept(file + c.asideAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
    }
}

TEST_F(MarksTest, AMarkShowsOnTheChartOnceARunReachesItsStep)
{
    serveAndList(name, day);
    runChart();
    openAt(0, 6);
    mark(u"재생 중에도"_s);
    // Started afresh, the chart is empty until the run draws.
    restart();
    serveAndList(name, day);

    std::vector<StepMarker> before;
    std::vector<StepMarker> after;
    atStep(0, 4, [&] {
        chart().replotNow();
        before = chart().stepMarkers();
    });
    atStep(0, 8, [&] {
        chart().replotNow();
        after = chart().stepMarkers();
    });
    runChart();
    EXPECT_TRUE(before.empty()) << "its step not replayed yet";
    EXPECT_EQ(after, (std::vector<StepMarker>{{5, u"재생 중에도"_s}}));
}

// Delete, with the list holding the keyboard, removes the marks picked there and does nothing
// else; elsewhere it is not the list's.
TEST_F(MarksTest, DeleteInTheListRemovesThePickedMarksAndNothingElse)
{
    serveAndList(name, day);
    runChart();
    for (const qsizetype steps : {3, 6, 9}) {
        openAt(0, steps);
        mark(u"단계 %1"_s.arg(steps));
    }
    ASSERT_EQ(marks().marks().count(), 3);
    int windowDeletes = 0;
    viewer->actions().add(u"다른 Delete"_s, QKeySequence(Qt::Key_Delete),
                          [&windowDeletes] { ++windowDeletes; });

    QTest::keyClick(ui.Chart8, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(marks().listPane().isOpen());
    ASSERT_TRUE(table().hasFocus()) << "the list opens with the keyboard";
    table().clearSelection();
    table().selectionModel()->select(table().model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table().selectionModel()->select(table().model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const qsizetype shownBefore = candles();

    QTest::keyClick(&table(), Qt::Key_Delete);
    EXPECT_EQ(windowDeletes, 0);
    ASSERT_EQ(marks().marks().count(), 1);
    EXPECT_EQ(marks().marks().all().front().note, u"단계 6"_s);
    EXPECT_EQ(ReadMarksFile(marks().filePath()).marks, marks().marks());
    ASSERT_EQ(table().rowCount(), 1);
    EXPECT_EQ(cell(0, MarksListWidget::Note), u"단계 6"_s);
    EXPECT_EQ(candles(), shownBefore);
    EXPECT_EQ(open().position(), 0);
    EXPECT_EQ(chart().stepMarkers(), (std::vector<StepMarker>{{5, u"단계 6"_s}}));
    EXPECT_EQ(noticeShown(), u"표시 2개를 지웠습니다."_s);

    // With the chart holding the keyboard, Delete is the window's again.
    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_Delete);
    EXPECT_EQ(windowDeletes, 1);
    EXPECT_EQ(marks().marks().count(), 1);

    // Gone for good: a restart does not bring them back.
    restart();
    serveAndList(name, day);
    runChart();
    EXPECT_EQ(marks().marks().count(), 1);
}

TEST_F(MarksTest, ADoubleClickOrEnterInTheListGoesToTheMarkOnAnyStock)
{
    serveAndList(name, day);
    runChart();
    openAt(0, 4);
    mark(u"가"_s);
    openAt(1, 7);
    mark(u"나"_s);
    openAt(0, 11);
    mark(u"다"_s);
    marks().listPane().open();
    // In the day log's order: 111111's 4th line (7th of the day), 222222's 7th (14th), 111111's
    // 11th (19th).
    struct Row
    {
        int row;
        qsizetype position;
        qsizetype steps;
        qsizetype line;
    };
    const std::vector<Row> rows{{1, 1, 7, 13}, {0, 0, 4, 6}, {2, 0, 11, 18}, {1, 1, 7, 13}};
    open().open(0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.row);
        doubleClickRow(row.row);
        EXPECT_EQ(open().position(), row.position);
        EXPECT_EQ(candles(), row.steps);
        EXPECT_EQ(navigator().lineShown(), row.line);
    }

    // Enter on the row picked does the same.
    table().setFocus();
    table().selectRow(0);
    QTest::keyClick(&table(), Qt::Key_Return);
    EXPECT_EQ(open().position(), 0);
    EXPECT_EQ(candles(), 4);

    // Fetched again for 222222 alone, 111111's lines belong to no stock: its marks stay listed,
    // and going there says why it cannot.
    ui.Edit45->setText(u"222222"_s);
    runChart();
    ASSERT_EQ(table().rowCount(), 3);
    open().open(0);
    const qsizetype shown = candles();
    doubleClickRow(0);
    EXPECT_EQ(noticeShown(), MarksController::LineNotKept);
    EXPECT_EQ(candles(), shown);
    doubleClickRow(1);
    EXPECT_EQ(candles(), 7);
    EXPECT_EQ(chart().stepMarkers(), (std::vector<StepMarker>{{6, u"나"_s}}));
}

TEST_F(MarksTest, ExportWritesCsvThatACsvReaderReadsBackWithEveryNoteAndLogLine)
{
    serveAndList(name, day);
    runChart();
    struct Case
    {
        qsizetype position;
        qsizetype steps;
        QString note;
    };
    const std::vector<Case> cases{
        {0, 2, u"쉼표, 있음"_s}, {1, 3, u"따옴표 \"안\" 있음"_s},  {0, 5, u"한글만 있는 메모"_s},
        {1, 6, QString()},       {0, 12, u"끝, \"모두\", 섞어"_s},
    };
    for (const Case &c : cases) {
        openAt(c.position, c.steps);
        mark(c.note);
    }
    ASSERT_EQ(marks().marks().count(), static_cast<qsizetype>(cases.size()));

    QTemporaryDir out;
    const QString path = out.filePath(u"표시.csv"_s);
    const std::shared_ptr<QString> proposed = answerFileDialog(path);
    QAction *exportAction = nullptr;
    for (QAction *action : viewer->chartMenu().menu().actions()) {
        if (action->text() == u"표시 내보내기"_s)
            exportAction = action;
    }
    ASSERT_NE(exportAction, nullptr);
    exportAction->trigger();
    EXPECT_TRUE(proposed->endsWith(u"/20261211-표시.csv"_s)) << proposed->toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte order mark for spreadsheets";
    const std::vector<QStringList> rows = ReadCsv(QString::fromUtf8(bytes.mid(3))).rows;
    ASSERT_EQ(rows.size(), cases.size() + 1);
    EXPECT_EQ(rows[0], markscsv::Header);

    const QStringList lines = linesOf(day);
    for (const DayMark &mark : marks().marks().all()) {
        const auto row = std::find_if(rows.begin() + 1, rows.end(), [&](const QStringList &r) {
            return r.value(3) == QString::number(mark.line + 1);
        });
        ASSERT_NE(row, rows.end()) << mark.line;
        EXPECT_EQ(*row,
                  (QStringList{mark.stockCode, QString::number(mark.step), mark.time,
                               QString::number(mark.line + 1), mark.note, lines.value(mark.line)}));
    }
    QStringList notes;
    for (std::size_t i = 1; i < rows.size(); ++i)
        notes.append(rows[i].value(4));
    for (const Case &c : cases)
        EXPECT_TRUE(notes.contains(c.note)) << c.note.toStdString();
    EXPECT_EQ(
        noticeShown(),
        u"표시 %1개를 내보냈습니다: %2"_s.arg(cases.size()).arg(QDir::toNativeSeparators(path)));

    // The next export proposes the folder written to last.
    // Written to another folder, where no file of the dialog's own choosing can be picked.
    QTemporaryDir elsewhere;
    const std::shared_ptr<QString> again = answerFileDialog(elsewhere.filePath(u"again.csv"_s));
    marks().list().exportButton().click();
    EXPECT_EQ(QFileInfo(*again).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(u"again.csv"_s)));
}

// Notes with line breaks (from a marks file written by hand, say) are quoted as CSV asks.
TEST_F(MarksTest, ExportQuotesNotesWithLineBreaks)
{
    DayMarks written;
    written.put({2, u"111111"_s, 2, u"09:10:02"_s, u"첫 줄\r\n둘째 줄, 끝"_s});
    written.put({5, u"222222"_s, 3, u"09:10:05"_s, u"\"줄\n바꿈\""_s});
    const QString hashName =
        DayLogCacheKey::of(access().loadSettings(), DayLogNameFromText(name)).hashName();
    const QString file = MarksFilePath(marksFolder(viewer->state().path()), hashName);
    ASSERT_TRUE(WriteMarksFile(file, name, written).isEmpty());

    serveAndList(name, day);
    runChart();
    ASSERT_EQ(marks().marks(), written);
    EXPECT_EQ(cell(0, MarksListWidget::Note), u"첫 줄 둘째 줄, 끝"_s) << "one line a row";

    QTemporaryDir out;
    ASSERT_TRUE(marks().exportTo(out.filePath(u"x.csv"_s)));
    QFile csv(out.filePath(u"x.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = ReadCsv(QString::fromUtf8(csv.readAll().mid(3))).rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value(4), u"첫 줄\r\n둘째 줄, 끝"_s);
    EXPECT_EQ(rows[2].value(4), u"\"줄\n바꿈\""_s);
    EXPECT_EQ(rows[2].value(5), linesOf(day).value(5));
}

// Pictures show the marks: Ctrl+S of a marked step differs from the same step unmarked only
// where its marker stands.
TEST_F(MarksTest, APictureOfAMarkedStepShowsItsMarkerAndNothingElseChanges)
{
    serveAndList(name, day);
    runChart();
    openAt(0, 10);
    const QString saved = QDir(picturesFolder).filePath(name + u"/000-111111-10.png"_s);
    QTest::keyClick(ui.Chart8, Qt::Key_S, Qt::ControlModifier);
    const QImage unmarked = rgb(saved);
    ASSERT_FALSE(unmarked.isNull());

    mark(u"사진에도"_s);
    const std::vector<PlacedStepMarker> placed = chart().placedStepMarkers();
    ASSERT_EQ(placed.size(), 1u);
    QTest::keyClick(ui.Chart8, Qt::Key_S, Qt::ControlModifier);
    const QImage marked = rgb(saved);
    ASSERT_EQ(marked.size(), unmarked.size());

    // The picture is the plot's; the marker stands in the chart widget's coordinates.
    const QRect where =
        placed[0].rect.adjusted(-1, -1, 1, 1).translated(-chart().customPlot()->pos());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) != unmarked.pixel(x, y))
                ++(where.contains(x, y) ? inside : outside);
        }
    }
    EXPECT_GT(inside, placed[0].rect.width());
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace velmorant::testing
