// A stock of the kept day opened at leisure after a real run, through the real window and its
// real chart: drawn whole, it is exactly what its replay leaves at its last line; the step
// keys move it back and forth and reach it wherever the keyboard is; PgDn/PgUp, Ctrl+G, a
// failing line, the next run, the data box's lookup, and Ctrl+S against velmorant-render.
#include "AppTestSupport.h"
#include "ChartTestSupport.h"
#include "TestTimeLimit.h"
#include "WindowRunSupport.h"
#include "app/databox/DataBoxController.h"
#include "app/databox/DataBoxWidget.h"
#include "app/following/FollowingController.h"
#include "app/review/LineNavigator.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/review/StockListWidget.h"
#include "app/review/TimeBox.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "app/widgets/SplitterPane.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "replay/HeadlessRun.h"
#include "replay/KeptDay.h"
#include "replay/PictureNames.h"
#include "replay/RecordingChart.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <qcustomplot.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// What the headless replay leaves on a recording chart at every stock's last row.
class LastPictures final : public HeadlessWork
{
public:
    explicit LastPictures(const RecordingChart &chart) : m_chart(chart) {}
    void betweenStocks() override { pictures.push_back(m_chart); }
    std::vector<RecordingChart> pictures;

private:
    const RecordingChart &m_chart;
};

std::vector<RecordingChart> replayedPictures(const QByteArray &bytes, const QString &name)
{
    DayLogText text = DayLogText::fromBytes(QByteArray(bytes));
    HeadlessSettings settings;
    settings.chartName = name;
    RecordingChart chart;
    LastPictures work(chart);
    RunHeadless(LogLinesView(text), settings, chart, work);
    return work.pictures;
}

// Every series of the window's chart point for point against a recording: candles (all four
// prices), the other 25 drawn series, their labels, and the title.
void expectChartShows(const ChartView &chart, const RecordingChart &expected, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(chart.titleText(), expected.titleText());
    auto *candles = qobject_cast<QCPFinancial *>(chart.plottable(Series::Series13));
    ASSERT_NE(candles, nullptr);
    ASSERT_EQ(candles->data()->size(), static_cast<int>(expected.candles().size()));
    std::size_t i = 0;
    for (auto it = candles->data()->constBegin(); it != candles->data()->constEnd(); ++it, ++i) {
        const RecordingChart::Candle &candle = expected.candles()[i];
        ASSERT_EQ(it->key, candle.x) << "candle " << i;
        ASSERT_EQ(it->open, candle.open) << "candle " << i;
        ASSERT_EQ(it->high, candle.high) << "candle " << i;
        ASSERT_EQ(it->low, candle.low) << "candle " << i;
        ASSERT_EQ(it->close, candle.close) << "candle " << i;
        ASSERT_EQ(chart.pointLabel(Series::Series13, static_cast<qsizetype>(i)), candle.label)
            << "candle " << i;
    }
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.series == Series::Series13 || spec.series == Series::Series16)
            continue;
        const std::vector<PlotPoint> drawn = pointsOf(chart, spec.series);
        const std::vector<RecordingChart::Point> &points = expected.points(spec.series);
        ASSERT_EQ(drawn.size(), points.size()) << "series " << static_cast<int>(spec.series);
        for (std::size_t p = 0; p < drawn.size(); ++p) {
            ASSERT_EQ(drawn[p].x, points[p].x) << "series " << static_cast<int>(spec.series);
            ASSERT_EQ(drawn[p].y, points[p].y) << "series " << static_cast<int>(spec.series);
            ASSERT_EQ(chart.pointLabel(spec.series, static_cast<qsizetype>(p)), points[p].label)
                << "series " << static_cast<int>(spec.series) << " point " << p;
        }
    }
}

// The chart as it stands, to compare with itself later.
RecordingChart copyOf(const ChartView &chart)
{
    RecordingChart copy;
    copy.setTitleText(chart.titleText());
    auto *candles = qobject_cast<QCPFinancial *>(chart.plottable(Series::Series13));
    qsizetype i = 0;
    for (auto it = candles->data()->constBegin(); it != candles->data()->constEnd(); ++it, ++i)
        copy.addCandle(it->open, it->high, it->low, it->close,
                       chart.pointLabel(Series::Series13, i));
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.series == Series::Series13 || spec.series == Series::Series16)
            continue;
        const std::vector<PlotPoint> drawn = pointsOf(chart, spec.series);
        for (std::size_t p = 0; p < drawn.size(); ++p)
            copy.addPoint(spec.series, drawn[p].x, drawn[p].y,
                          chart.pointLabel(spec.series, static_cast<qsizetype>(p)));
    }
    return copy;
}

// A double click as a mouse sends it: press, release, double click, release.
void sendDoubleClick(QWidget &widget, QPoint pos)
{
    const QPointF local(pos);
    const QPointF global(widget.mapToGlobal(pos));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

QByteArray lineOf(const QString &text)
{
    return (text + u"\r\n"_s).toUtf8();
}

// Two stocks of three and two lines; the second one's first line has no time of its own and
// draws with the time the first stock's last line left.
QByteArray carriedTimeDay()
{
    QByteArray log;
    log += lineOf(u"[09:10:00.000] 111111 시간:091000 현재가:1000 봉가격: 990/995/1000/1005"_s);
    log += lineOf(u"[09:10:01.000] 222222 현재가:2000 봉가격: 1990/1995/2000/2005"_s);
    log += lineOf(u"[09:10:02.000] 111111 시간:091002 현재가:1001 봉가격: 990/995/1001/1005"_s);
    log += lineOf(u"[09:10:03.000] 111111 시간:091003 현재가:1002 봉가격: 990/995/1002/1005"_s);
    log += lineOf(u"[09:10:04.000] 222222 시간:091004 현재가:2001 봉가격: 1990/1995/2001/2005"_s);
    return log;
}

class OpenStockTest : public WindowRunFixture
{
protected:
    void SetUp() override
    {
        WindowRunFixture::SetUp();
        ui.CheckBox98->setChecked(false);
        ui.CheckBox1->setChecked(false);
        ui.SpinEdit1->setValue(0);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    ReviewController &review() { return viewer->review(); }
    OpenStockController &open() { return review().openStock(); }
    qsizetype candles() { return chart().pointCount(Series::Series13); }

    QByteArray generated(quint64 seed, qsizetype stocks, qsizetype lines)
    {
        GeneratorOptions options;
        options.seed = seed;
        options.stocks = stocks;
        options.lines = lines;
        return GenerateDayLog(options);
    }

    const QString name = u"20261211.log"_s;
};

TEST_F(OpenStockTest, EveryStockOpensAsItsReplayLeavesItAtItsLastLine)
{
    const QByteArray bytes = generated(23, 5, 700);
    serveAndList(name, bytes);
    runChart();
    const std::vector<RecordingChart> replayed = replayedPictures(bytes, name);
    ASSERT_EQ(replayed.size(), 5u);
    EXPECT_TRUE(chart().titleText().isEmpty()) << "a complete run leaves the chart empty";

    for (qsizetype position = 0; position < 5; ++position) {
        const qint64 drawingsBefore = chart().replotCount();
        ASSERT_TRUE(open().open(position));
        EXPECT_EQ(chart().replotCount() - drawingsBefore, 1) << "drawn once, not per step";
        expectChartShows(chart(), replayed[static_cast<std::size_t>(position)],
                         qPrintable(u"stock at position %1"_s.arg(position)));
    }
}

TEST_F(OpenStockTest, AStockOpensWithTheTimeTheStocksBeforeItCarriedIn)
{
    serveAndList(name, carriedTimeDay());
    runChart();
    const std::vector<RecordingChart> replayed = replayedPictures(carriedTimeDay(), name);
    ASSERT_EQ(replayed.size(), 2u);
    // 111111 (three lines) replays first; 222222's first line draws at 09:10:03.
    ASSERT_TRUE(open().open(1));
    expectChartShows(chart(), replayed[1], "the second stock");
    ASSERT_FALSE(replayed[1].candles().empty());
    EXPECT_FALSE(replayed[1].candles().front().label.isEmpty())
        << "the fixture must rely on the carried time";

    // Stepping back over its first line and forward again keeps the carried time.
    const RecordingChart whole = copyOf(chart());
    open().back(2);
    EXPECT_EQ(candles(), 0);
    open().forward(2);
    expectChartShows(chart(), whole, "back and forth");
}

TEST_F(OpenStockTest, StepsBackAndForthThroughTheKeysWhereverTheKeyboardIs)
{
    serveAndList(name, generated(5, 3, 300));
    runChart();
    ASSERT_TRUE(open().open(0));
    const RecordingChart whole = copyOf(chart());
    const qsizetype last = candles();
    ASSERT_GT(last, 12);
    QSignalSpy shown(&open(), &OpenStockController::shownStepChanged);

    struct Press
    {
        QWidget *where;
        int key;
        Qt::KeyboardModifiers modifiers;
        qsizetype candlesAfter;
    };
    const std::vector<Press> presses{
        {ui.Chart8, Qt::Key_Left, Qt::NoModifier, last - 1},
        {ui.Button3, Qt::Key_Left, Qt::ShiftModifier, last - 11},
        {ui.FileListBox1, Qt::Key_Right, Qt::NoModifier, last - 10},
        {form, Qt::Key_Right, Qt::ShiftModifier, last},
        {ui.CheckBox98, Qt::Key_Left, Qt::ShiftModifier, last - 10},
        {ui.Chart8, Qt::Key_End, Qt::NoModifier, last},
    };
    for (const Press &press : presses) {
        press.where->setFocus();
        QTest::keyClick(press.where, static_cast<Qt::Key>(press.key), press.modifiers);
        EXPECT_EQ(candles(), press.candlesAfter) << press.where->objectName().toStdString();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.takeLast().at(0).value<qsizetype>(), press.candlesAfter);
    }
    expectChartShows(chart(), whole, "after the round trip");

    // The filter keeps its editing keys.
    viewer->review().listPane().open();
    QTest::keyClicks(&viewer->review().list().filter(), u"12"_s);
    QTest::keyClick(&viewer->review().list().filter(), Qt::Key_Left);
    EXPECT_EQ(candles(), last);
    EXPECT_EQ(viewer->review().list().filter().cursorPosition(), 1);
}

TEST_F(OpenStockTest, TheListOpensAStockAndGivesTheKeyboardToTheChart)
{
    const QByteArray bytes = generated(9, 4, 400);
    serveAndList(name, bytes);
    runChart();
    const std::vector<RecordingChart> replayed = replayedPictures(bytes, name);

    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_F2);
    ASSERT_TRUE(viewer->review().list().filter().hasFocus());
    const QString code = viewer->keptDay().summaries()[2].code;
    QTest::keyClicks(&viewer->review().list().filter(), code);
    QTest::keyClick(&viewer->review().list().filter(), Qt::Key_Return);
    ASSERT_EQ(open().position(), 2);
    EXPECT_TRUE(ui.Chart8->hasFocus());
    expectChartShows(chart(), replayed[2], "opened from the filter");

    // A double click on a row.
    QTableWidget &table = viewer->review().list().table();
    viewer->review().list().filter().clear();
    int row = 0;
    while (table.item(row, StockListWidget::Position)->data(Qt::UserRole).toLongLong() != 3)
        ++row;
    const QRect cell = table.visualItemRect(table.item(row, StockListWidget::Code));
    ASSERT_TRUE(table.viewport()->rect().contains(cell.center()))
        << cell.x() << "," << cell.y() << " in " << table.viewport()->width() << "x"
        << table.viewport()->height();
    sendDoubleClick(*table.viewport(), cell.center());
    ASSERT_EQ(open().position(), 3);
    expectChartShows(chart(), replayed[3], "opened by a double click");

    // PgUp and PgDn walk the replay order.
    QTest::keyClick(ui.Chart8, Qt::Key_PageUp);
    EXPECT_EQ(open().position(), 2);
    expectChartShows(chart(), replayed[2], "PgUp");
    QTest::keyClick(ui.Chart8, Qt::Key_PageDown);
    QTest::keyClick(ui.Chart8, Qt::Key_PageDown);
    EXPECT_EQ(open().position(), 3) << "no stock after the last";
}

// Any line of the day moves the chart to its step: of the open stock, of another stock (opened
// there), and a line no stock kept moves nothing.
TEST_F(OpenStockTest, ALineOfTheDayMovesTheChartToItsStep)
{
    // Interleaved line by line: 111111 (4 lines) first, then 222222 (3); a notice of no stock
    // after them.
    QByteArray log = dayLogOf({{u"111111"_s, 4}, {u"222222"_s, 3}});
    log += lineOf(u"[09:10:09.000] 주문전송 111111 매수 10주"_s);
    serveAndList(name, log);
    runChart();
    ASSERT_TRUE(open().open(0));
    LineNavigator &navigator = review().navigator();
    QSignalSpy moved(&navigator, &LineNavigator::lineShownChanged);

    // 111111's second line is the day's third (index 2).
    EXPECT_TRUE(navigator.goTo(2));
    EXPECT_EQ(candles(), 2);
    EXPECT_EQ(navigator.lineShown(), 2);
    EXPECT_GE(moved.count(), 1);

    // 222222's last line is the day's sixth (index 5): that stock opens at its third step.
    EXPECT_TRUE(navigator.goTo(5));
    EXPECT_EQ(open().position(), 1);
    EXPECT_EQ(candles(), 3);
    EXPECT_EQ(navigator.lineShown(), 5);

    const qsizetype before = candles();
    EXPECT_FALSE(navigator.goTo(7)) << "the engine's notice belongs to no stock";
    EXPECT_EQ(open().position(), 1);
    EXPECT_EQ(candles(), before);
}

TEST_F(OpenStockTest, CtrlGGoesToTheFirstStepAtOrAfterTheTime)
{
    // Stocks interleave one line a second from 09:10:00 on.
    serveAndList(name, dayLogOf({{u"111111"_s, 40}, {u"222222"_s, 30}}));
    runChart();
    ASSERT_TRUE(open().open(0)); // 111111: its line k at 09:10:00 + 2k seconds (k < 30)

    QTest::keyClick(ui.Chart8, Qt::Key_G, Qt::ControlModifier);
    TimeBox &box = viewer->review().timeBox();
    ASSERT_TRUE(box.isVisible());
    ASSERT_TRUE(box.field().hasFocus());
    QTest::keyClicks(&box.field(), u"09:10:09"_s);
    QTest::keyClick(&box.field(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(candles(), 6) << "09:10:10 is the first line at or after 09:10:09";
    EXPECT_TRUE(ui.Chart8->hasFocus());

    // An unreadable time keeps the box open and says how to type it.
    QTest::keyClick(ui.Chart8, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClicks(&box.field(), u"10-30"_s);
    QTest::keyClick(&box.field(), Qt::Key_Return);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(candles(), 6);
    // Esc closes it and stops nothing.
    QTest::keyClick(&box.field(), Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(stopRequested());
}

TEST_F(OpenStockTest, ALineThatFailsStopsTheDrawingBeforeItWithItsNumber)
{
    QByteArray log = dayLogOf({{u"111111"_s, 4}});
    // Line 5 of the day log: a price that is no number.
    log += lineOf(u"[09:10:04.000] 111111 시간:091004 현재가:10x4 봉가격: 990/995/1000/1005"_s);
    log += lineOf(u"[09:10:05.000] 111111 시간:091005 현재가:1005 봉가격: 990/995/1005/1005"_s);
    serveAndList(name, log);
    ModalBoxAnswerer answerer;
    runChart(); // the run itself ends on its error path
    ASSERT_TRUE(viewer->keptDay().isKept());

    ASSERT_TRUE(open().open(0));
    EXPECT_EQ(candles(), 4);
    EXPECT_TRUE(ui.Panel47->isVisible());
    EXPECT_TRUE(ui.Panel47->text().startsWith(u"5번째 줄"_s)) << ui.Panel47->text().toStdString();
    // Forward again stays where it is.
    open().forward(1);
    EXPECT_EQ(candles(), 4);
}

TEST_F(OpenStockTest, TheNextRunReplaysFromTheFirstStockClearingWhatIsOpen)
{
    serveAndList(name, dayLogOf({{u"111111"_s, 6}, {u"222222"_s, 4}}));
    runChart();
    ASSERT_TRUE(open().open(1));
    ASSERT_EQ(candles(), 4);

    bool looked = false;
    QObject::connect(&viewer->keptDay(), &KeptDay::replayingChanged, form, [&](qsizetype position) {
        if (position != 0 || looked)
            return;
        looked = true;
        EXPECT_FALSE(open().isOpen());
        EXPECT_EQ(candles(), 0) << "the run starts from an empty chart";
        EXPECT_FALSE(open().open(1)) << "no stock opens while a run replays";
    });
    notices->shown.clear();
    runChart();
    EXPECT_TRUE(looked);
    EXPECT_EQ(notices->texts().last(), u"검색 완료."_s);
    EXPECT_TRUE(open().open(1)) << "and after it, the new day's stocks open";
}

TEST_F(OpenStockTest, TheDataBoxLooksUpTheOpenStocksSteps)
{
    const QByteArray bytes = dayLogOf({{u"111111"_s, 3}, {u"222222"_s, 2}});
    serveAndList(name, bytes);
    runChart();
    EXPECT_FALSE(open().stepSource(0)) << "nothing open";
    ASSERT_TRUE(open().open(0)); // 111111
    const QList<QByteArray> lines = bytes.split('\n');
    // 111111's lines are day-log lines 1, 3 and 5.
    const std::vector<qsizetype> lineNumbers{1, 3, 5};
    for (qsizetype step = 0; step < 3; ++step) {
        const std::optional<StepSource> source = open().stepSource(step);
        ASSERT_TRUE(source) << step;
        EXPECT_EQ(source->stockCode, u"111111"_s);
        EXPECT_EQ(source->lineNumber, lineNumbers[static_cast<std::size_t>(step)]);
        EXPECT_EQ(
            source->logLine,
            QString::fromUtf8(lines[static_cast<qsizetype>(source->lineNumber - 1)]).trimmed());
    }
    open().back(1);
    EXPECT_FALSE(open().stepSource(2)) << "a step taken back is not shown";

    // Through the window: the data box shows the step shown, with its stock and line.
    viewer->dataBox().setOpen(true);
    DataBoxWidget &box = viewer->dataBox().box();
    ASSERT_EQ(box.step(), 1);
    EXPECT_TRUE(box.copyText().startsWith(u"종목코드\t111111\n"_s)) << box.copyText().toStdString();
    EXPECT_TRUE(box.copyText().contains(u"\t3\n"_s)) << "day-log line 3";
    open().forward(1);
    EXPECT_EQ(box.step(), 2);
    EXPECT_TRUE(box.copyText().endsWith(QString::fromUtf8(lines[4]).trimmed() + u'\n'))
        << box.copyText().toStdString();
}

// Ctrl+S writes the chart as it stands; at a stock's last step that is the picture the
// renderer draws for the same stock at the same size, for every stock: the renderer's first
// stock is the first drawing of its chart, the window's has been drawn many times before.
// The renderer runs as a user runs it, choosing its own platform, whichever the window uses.
TEST_F(OpenStockTest, CtrlSAtTheLastStepDrawsWhatTheRendererDraws)
{
    constexpr qsizetype Stocks = 3;
    const QByteArray bytes = generated(31, Stocks, 450);
    serveAndList(name, bytes);
    runChart();

    struct Saved
    {
        QString code;
        QImage picture;
    };
    std::vector<Saved> saved;
    for (qsizetype position = 0; position < Stocks; ++position) {
        ASSERT_TRUE(open().open(position));
        const qsizetype steps = candles();
        const QString code = open().stockCode();
        QTest::keyClick(ui.Chart8, Qt::Key_S, Qt::ControlModifier);
        const QString path =
            QDir(picturesFolder).filePath(name + u'/' + StockPictureName(position, code, steps));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(ui.Panel47->text().contains(QDir::toNativeSeparators(path)));
        const QImage picture(path);
        EXPECT_EQ(picture.size(), ui.Chart8->size());
        saved.push_back({code, picture});
    }
    const QSize size = saved.front().picture.size();

    QTemporaryDir work;
    const QString local = work.filePath(name);
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    render.setProcessEnvironment(environment);
    render.start(QStringLiteral(VELMORANT_RENDER_PATH),
                 {u"--size"_s, u"%1x%2"_s.arg(size.width()).arg(size.height()), u"--out"_s,
                  work.filePath(u"out"_s), local});
    ASSERT_TRUE(render.waitForFinished(testsupport::InnerWaitMs));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();

    for (qsizetype position = 0; position < Stocks; ++position) {
        const Saved &window = saved[static_cast<std::size_t>(position)];
        SCOPED_TRACE(window.code.toStdString());
        const QImage rendered(work.filePath(u"out/"_s + StockPictureName(position, window.code)));
        ASSERT_EQ(rendered.size(), window.picture.size());
        const QImage a = window.picture.convertToFormat(QImage::Format_RGB32);
        const QImage b = rendered.convertToFormat(QImage::Format_RGB32);
        qsizetype differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << differing << " pixels differ";
    }
}

} // namespace
} // namespace velmorant::testing

namespace velmorant::testing {
namespace {

// Following a day the engine still writes: the open stock's new lines become its new steps.
class FollowDayTest : public OpenStockTest
{
protected:
    void SetUp() override
    {
        OpenStockTest::SetUp();
        following = &viewer->following();
    }

    // Lets virtual time pass as the window would live it: what falls due is handled.
    void passVirtualTime(qint64 ms)
    {
        clock.advance(ms);
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    }

    FollowingController *following = nullptr;
};

TEST_F(FollowDayTest, F5AddsTheOpenStocksNewLinesAsItsReplayWouldDrawThem)
{
    // 111111 replays first: it has the most lines before and after.
    const QByteArray before = dayLogOf({{u"111111"_s, 6}, {u"222222"_s, 3}});
    serveAndList(name, before);
    runChart();
    ASSERT_TRUE(open().open(0));
    ASSERT_EQ(candles(), 6);

    const QByteArray added =
        lineOf(u"[10:00:00.000] 111111 시간:100000 현재가:1100 봉가격: 1090/1095/1100/1105"_s) +
        lineOf(u"[10:00:01.000] 333333 시간:100001 현재가:3000 봉가격: 2990/2995/3000/3005"_s) +
        lineOf(u"[10:00:02.000] 111111 시간:100002 현재가:1101 봉가격: 1090/1095/1101/1105"_s) +
        "[10:00:03.000] 111111 시간:1000"; // still being written
    server.appendLog(name, added);
    QTest::keyClick(form, Qt::Key_F5);

    EXPECT_EQ(candles(), 8) << "the two complete new lines of 111111, not the one being written";
    const QByteArray complete = before + added.left(added.lastIndexOf('\n') + 1);
    const std::vector<RecordingChart> replayed = replayedPictures(complete, name);
    ASSERT_EQ(replayed.size(), 3u);
    expectChartShows(chart(), replayed[0], "the open stock after F5");
    const KeptDay &day = viewer->keptDay();
    ASSERT_EQ(day.stockCount(), 3);
    EXPECT_EQ(day.summaries()[0].lineCount, 8);
    EXPECT_EQ(day.summaries()[2].code, u"333333"_s) << "a new code takes the last position";
    EXPECT_EQ(review().list().findChild<QTableWidget *>()->rowCount(), 3);

    // The line being written is drawn once the engine has finished it.
    server.appendLog(name, "04 현재가:1102 봉가격: 1090/1095/1102/1105\r\n");
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_EQ(candles(), 9);
    EXPECT_EQ(day.summaries()[0].lastPrice, 1102);
}

TEST_F(FollowDayTest, FollowingEndsCleanlyWhenTheServerStopsAnswering)
{
    serveAndList(name, dayLogOf({{u"111111"_s, 4}}));
    runChart();
    ASSERT_TRUE(open().open(0));
    QTest::keyClick(form, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(following->isFollowing());

    server.stop();
    following->lookOnce();
    EXPECT_FALSE(following->isFollowing());
    EXPECT_TRUE(ui.Panel47->text().startsWith(u"따라가기를 멈췄습니다"_s))
        << ui.Panel47->text().toStdString();
    EXPECT_EQ(candles(), 4) << "the chart stays as it was";
    EXPECT_TRUE(viewer->keptDay().isKept()) << "and so does the day";
}

// A stock stepped back keeps the step it shows when new lines arrive; they wait for the user.
TEST_F(FollowDayTest, AStockSteppedBackStaysWhereItIsWhenNewLinesArrive)
{
    const QByteArray before = dayLogOf({{u"111111"_s, 6}});
    serveAndList(name, before);
    runChart();
    ASSERT_TRUE(open().open(0));
    QTest::keyClick(form, Qt::Key_Left);
    QTest::keyClick(form, Qt::Key_Left);
    ASSERT_EQ(candles(), 4);

    const QByteArray added =
        lineOf(u"[10:00:00.000] 111111 시간:100000 현재가:1100 봉가격: 1090/1095/1100/1105"_s) +
        lineOf(u"[10:00:01.000] 111111 시간:100001 현재가:1101 봉가격: 1090/1095/1101/1105"_s);
    server.appendLog(name, added);
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_EQ(candles(), 4) << "the new steps wait until the user goes on to them";
    EXPECT_EQ(viewer->keptDay().summaries()[0].lineCount, 8);

    QTest::keyClick(form, Qt::Key_End);
    EXPECT_EQ(candles(), 8);
    const std::vector<RecordingChart> replayed = replayedPictures(before + added, name);
    ASSERT_EQ(replayed.size(), 1u);
    expectChartShows(chart(), replayed[0], "the grown stock at its end");
}

// Shift+F5 looks every follow_seconds on the window's clock, quietly when nothing is new.
TEST_F(FollowDayTest, ShiftF5LooksEveryFollowSecondsAndQuietlyWhenNothingIsNew)
{
    QMap<QString, QString> values = settingsValuesFor(server);
    values[u"follow_seconds"_s] = u"7"_s;
    settingsFile.write(values);
    serveAndList(name, dayLogOf({{u"111111"_s, 4}}));
    runChart();
    ASSERT_TRUE(open().open(0));
    QTest::keyClick(form, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(following->isFollowing());

    server.appendLog(
        name,
        lineOf(u"[10:00:00.000] 111111 시간:100000 현재가:1100 봉가격: 1090/1095/1100/1105"_s));
    passVirtualTime(6'999);
    EXPECT_EQ(candles(), 4) << "not before its time";
    passVirtualTime(1);
    EXPECT_EQ(candles(), 5) << "after follow_seconds";

    server.appendLog(
        name,
        lineOf(u"[10:00:01.000] 111111 시간:100001 현재가:1101 봉가격: 1090/1095/1101/1105"_s));
    passVirtualTime(7'000);
    EXPECT_EQ(candles(), 6) << "and again after as long";

    const std::size_t noticesBefore = notices->shown.size();
    const qsizetype retrievals = testsupport::withPrefix(server.commands(), u"SIZE"_s).size();
    passVirtualTime(7'000);
    EXPECT_GT(testsupport::withPrefix(server.commands(), u"SIZE"_s).size(), retrievals)
        << "it looked";
    EXPECT_EQ(notices->shown.size(), noticesBefore) << "and said nothing";
    EXPECT_TRUE(following->isFollowing());
}

// What ends following on its own: the notice says why, and no look follows.
class FollowingEnds;

struct FollowingEnd
{
    const char *name;
    std::function<void(FollowingEnds &)> cause;
    const char16_t *noticeStart; // empty: no notice of following's own
};

class FollowingEnds : public FollowDayTest, public ::testing::WithParamInterface<FollowingEnd>
{
public:
    void writeAfresh() { server.writeLog(name, dayLogOf({{u"999999"_s, 9}})); }
    void appendUnreadable()
    {
        server.appendLog(name, QByteArray("[2026-12-14 10:00:00] 111111 현재가:1\r\n"));
    }
    void runAgain() { runChart(); }
};

TEST_P(FollowingEnds, WithItsReasonAndNoLookAfter)
{
    serveAndList(name, dayLogOf({{u"111111"_s, 4}}));
    runChart();
    ASSERT_TRUE(open().open(0));
    QTest::keyClick(form, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(following->isFollowing());

    const std::size_t noticesBefore = notices->shown.size();
    GetParam().cause(*this);
    passVirtualTime(5'000);
    EXPECT_FALSE(following->isFollowing());
    const QString expected = QString::fromUtf16(GetParam().noticeStart);
    if (!expected.isEmpty()) {
        bool told = false;
        for (std::size_t i = noticesBefore; i < notices->shown.size(); ++i)
            told = told || notices->shown[i].text.startsWith(expected);
        EXPECT_TRUE(told) << notices->texts().join(u" | "_s).toStdString();
    }

    const qsizetype looks = testsupport::withPrefix(server.commands(), u"SIZE"_s).size();
    passVirtualTime(20'000);
    EXPECT_EQ(testsupport::withPrefix(server.commands(), u"SIZE"_s).size(), looks)
        << "no look after its end";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FollowingEnds,
    ::testing::Values(FollowingEnd{"LogWrittenAfresh", &FollowingEnds::writeAfresh,
                                   u"로그 파일이 새로 쓰여"},
                      FollowingEnd{"ANewLineCannotBeRead", &FollowingEnds::appendUnreadable,
                                   u"따라가기를 멈췄습니다: 5번째 줄: "},
                      FollowingEnd{"TheDayIsDropped", &FollowingEnds::runAgain, u""}),
    [](const ::testing::TestParamInfo<FollowingEnd> &info) { return info.param.name; });

TEST_F(FollowDayTest, WithNoStockOpenThereIsNothingToFollow)
{
    serveAndList(name, dayLogOf({{u"111111"_s, 4}}));
    runChart();
    QTest::keyClick(form, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(following->isFollowing());
    EXPECT_FALSE(ui.Panel47->text().isEmpty());
}

} // namespace
} // namespace velmorant::testing
