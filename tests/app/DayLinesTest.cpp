// The pane "로그 보기" of the real window after a real run: the line of the step on the chart
// highlighted and kept in view as the keys and a held replay move it, a click or Enter on a line
// taking the chart to its step (across stocks too, nothing for a line of no stock), and the
// whole day's view showing every line decoded with the lines of no stock dimmed.
#include "DayLinesSupport.h"
#include "app/daylines/DayLinesLook.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/widgets/SplitterPane.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "genlog/DayLogGenerator.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// 111111 (120 lines) and 222222 (80) interleave line by line, then 111111 goes on alone; an
// engine's notice of no stock ends the day.
constexpr int ALines = 120;
constexpr int BLines = 80;
constexpr qsizetype NoticeLine = ALines + BLines;

QByteArray twoStocksAndANotice()
{
    QByteArray log = dayLogOf({{u"111111"_s, ALines}, {u"222222"_s, BLines}});
    log += u"[09:14:00.000] 주문전송 종목:111111 매수 수량:10 가격:1,000\r\n"_s.toUtf8();
    return log;
}

// The day-log line (0-based) of step k (from 1) of 111111 and of 222222.
qsizetype lineOfA(qsizetype step)
{
    return step <= BLines ? 2 * (step - 1) : BLines + step - 1;
}
qsizetype lineOfB(qsizetype step)
{
    return 2 * (step - 1) + 1;
}

class DayLinesPaneTest : public DayLinesFixture
{
protected:
    OpenStockController &open() { return viewer->review().openStock(); }

    void openPane()
    {
        QTest::keyClick(form, Qt::Key_F4);
        ASSERT_TRUE(dayLines().pane().isOpen()) << "F4 opens the pane";
        ASSERT_TRUE(pane().isVisible());
    }

    void chooseScope(DayLinesModel::Scope scope)
    {
        QTest::mouseClick(&pane().scopeButton(scope), Qt::LeftButton);
        ASSERT_EQ(rows().scope(), scope);
    }

    // A left click on the row of the day-log line, as a mouse sends it.
    void clickLine(qsizetype line)
    {
        const int row = rows().rowOf(line);
        ASSERT_GE(row, 0) << "line " << line << " is not listed";
        LineTableView &view = pane().lines();
        view.scrollTo(rows().index(row, DayLinesModel::Text));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(rows().index(row, DayLinesModel::Text)).center());
    }

    // The highlight stands on exactly the line of step `step` of 111111, and its row is in view.
    void expectHighlightOnA(qsizetype step, const char *what)
    {
        SCOPED_TRACE(what);
        const qsizetype line = lineOfA(step);
        EXPECT_EQ(highlightedLines(), QList<qsizetype>{line});
        EXPECT_TRUE(rowInView(rows().rowOf(line))) << "line " << line << " out of view";
    }

    const QString name = u"20261211.log"_s;
};

TEST_F(DayLinesPaneTest, TheHighlightFollowsTheStepBackAndForthAndStaysInView)
{
    serveAndList(name, twoStocksAndANotice());
    runChart();
    openPane();
    ASSERT_TRUE(open().open(0));
    ASSERT_EQ(candles(), ALines);
    ASSERT_EQ(rows().rowCount(), ALines) << "this stock's lines only";
    expectHighlightOnA(ALines, "opened at its last step");

    struct Press
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        qsizetype stepAfter;
    };
    // Far enough back that the rows must scroll for the highlight to stay in view.
    const std::vector<Press> presses{
        {Qt::Key_Left, Qt::NoModifier, 1, ALines - 1},
        {Qt::Key_Left, Qt::ShiftModifier, 9, ALines - 91},
        {Qt::Key_Right, Qt::NoModifier, 2, ALines - 89},
        {Qt::Key_End, Qt::NoModifier, 1, ALines},
        {Qt::Key_Left, Qt::ShiftModifier, 11, 10},
    };
    for (const Press &p : presses) {
        for (int i = 0; i < p.times; ++i)
            press(p.key, p.modifiers);
        ASSERT_EQ(candles(), p.stepAfter);
        expectHighlightOnA(p.stepAfter, "after a key");
    }

    // The whole day lists the same line where it stands in the file, still highlighted.
    chooseScope(DayLinesModel::Scope::WholeDay);
    ASSERT_EQ(rows().rowCount(), NoticeLine + 1);
    expectHighlightOnA(10, "the whole day");
    press(Qt::Key_End);
    expectHighlightOnA(ALines, "the whole day after End");

    // Closed, the pane takes no room; opened again, it comes back where it stood.
    QTest::keyClick(form, Qt::Key_F4);
    EXPECT_FALSE(pane().isVisible());
    EXPECT_TRUE(chart().hasFocus()) << "the keyboard goes back to the chart";
    press(Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(form, Qt::Key_F4);
    EXPECT_EQ(rows().scope(), DayLinesModel::Scope::WholeDay);
    expectHighlightOnA(ALines - 10, "opened again after a step made while closed");
}

TEST_F(DayLinesPaneTest, TheHighlightFollowsAHeldReplaysSteps)
{
    serveAndList(name, twoStocksAndANotice());
    openPane();
    // At the hold: a step back, two, one on; each time the step and the line highlighted.
    struct Seen
    {
        qsizetype step;
        QList<qsizetype> highlighted;
    };
    std::vector<Seen> seen;
    const auto look = [&] { seen.push_back({candles(), highlightedLines()}); };
    atStep(0, 30, [&] {
        ui.Button2->click(); // ||
        clock.postAt(clock.nowMs() + 500, [&] {
            look();
            press(Qt::Key_Left);
            look();
            press(Qt::Key_Left, Qt::ShiftModifier);
            look();
            press(Qt::Key_Right);
            look();
            clock.postAt(clock.nowMs() + 500, [this] { ui.Button2->click(); });
        });
    });
    runChart();

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].step, seen[0].step - 1);
    EXPECT_EQ(seen[2].step, seen[0].step - 11);
    EXPECT_EQ(seen[3].step, seen[0].step - 10);
    for (const Seen &s : seen) {
        ASSERT_GT(s.step, 0);
        EXPECT_EQ(s.highlighted, QList<qsizetype>{lineOfA(s.step)}) << "at step " << s.step;
    }
}

// A line clicked, then the chart moved by the keys: a switch of views shows the step's line, not
// the line clicked before.
TEST_F(DayLinesPaneTest, SwitchingViewsShowsTheStepsLineNotALineClickedBeforeTheChartMoved)
{
    serveAndList(name, twoStocksAndANotice());
    runChart();
    openPane();
    ASSERT_TRUE(open().open(0));
    chooseScope(DayLinesModel::Scope::WholeDay);
    clickLine(lineOfA(3));
    ASSERT_EQ(candles(), 3);
    press(Qt::Key_Escape); // the keyboard back to the chart
    press(Qt::Key_End);
    ASSERT_EQ(candles(), ALines);

    chooseScope(DayLinesModel::Scope::ThisStock);
    expectHighlightOnA(ALines, "this stock after End");
    chooseScope(DayLinesModel::Scope::WholeDay);
    expectHighlightOnA(ALines, "the whole day after End");
}

TEST_F(DayLinesPaneTest, AClickOrEnterOnALineMovesTheChartToItsStepAcrossStocks)
{
    serveAndList(name, twoStocksAndANotice());
    runChart();
    openPane();
    ASSERT_TRUE(open().open(0));

    // This stock's rows: a click steps the stock on the chart.
    clickLine(lineOfA(7));
    EXPECT_EQ(open().position(), 0);
    EXPECT_EQ(candles(), 7);

    // The whole day: a line of the other stock opens it at that line's step.
    chooseScope(DayLinesModel::Scope::WholeDay);
    clickLine(lineOfB(5));
    EXPECT_EQ(open().position(), 1);
    EXPECT_EQ(candles(), 5);
    EXPECT_EQ(highlightedLines(), QList<qsizetype>{lineOfB(5)});

    // A line of no stock moves nothing.
    clickLine(NoticeLine);
    EXPECT_EQ(open().position(), 1);
    EXPECT_EQ(candles(), 5);

    // Enter on the current row goes there as a click does.
    LineTableView &view = pane().lines();
    view.setFocus();
    view.setCurrentIndex(rows().index(rows().rowOf(lineOfA(100)), DayLinesModel::Text));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(open().position(), 0);
    EXPECT_EQ(candles(), 100);
    EXPECT_TRUE(rowInView(rows().rowOf(lineOfA(100))));
}

// Generated days in both encodings: every line of the day log in file order, decoded as the
// engine wrote it, the engine's notices (no stock) dimmed and nothing else.
class WholeDayView : public DayLinesFixture, public ::testing::WithParamInterface<GeneratedEncoding>
{
};

TEST_P(WholeDayView, ShowsEveryLineDecodedWithTheLinesOfNoStockDimmed)
{
    GeneratorOptions options;
    options.seed = 31;
    options.stocks = 4;
    options.lines = 1500;
    options.encoding = GetParam();
    QStringList expected;
    DayLogGenerator generator(options);
    for (QString line; generator.nextLine(line);)
        expected.append(line);
    serveAndList(u"20261212.log"_s, GenerateDayLog(options));
    runChart();
    QTest::keyClick(form, Qt::Key_F4);
    QTest::mouseClick(&pane().scopeButton(DayLinesModel::Scope::WholeDay), Qt::LeftButton);
    ASSERT_EQ(rows().rowCount(), expected.size());

    // A line of a stock has its code where a notice has a word of the engine's.
    static const QRegularExpression stockLine(u"^\\[[0-9:.]+\\] [0-9]{6} "_s);
    const QList<qsizetype> highlighted = highlightedLines();
    int notices = 0;
    for (int row = 0; row < rows().rowCount(); ++row) {
        const QString &line = expected[row];
        ASSERT_EQ(cell(rows(), row, DayLinesModel::LineNumber), QString::number(row + 1));
        ASSERT_EQ(cell(rows(), row, DayLinesModel::Text), line) << "row " << row;
        const bool ofNoStock = !stockLine.match(line).hasMatch();
        notices += ofNoStock;
        const QVariant colour = rows().index(row, DayLinesModel::Text).data(Qt::ForegroundRole);
        const bool dimmed = colour.isValid() && colour.value<QColor>() == daylineslook::NoStockText;
        // The highlighted line is painted as such whatever it is.
        if (highlighted.contains(row))
            continue;
        ASSERT_EQ(dimmed, ofNoStock) << "row " << row << ": " << line.toStdString();
    }
    EXPECT_GT(notices, 5) << "the generated day must hold notices";
}

INSTANTIATE_TEST_SUITE_P(Encodings, WholeDayView,
                         ::testing::Values(GeneratedEncoding::Cp949, GeneratedEncoding::Utf8),
                         [](const auto &info) {
                             return info.param == GeneratedEncoding::Cp949 ? "Cp949" : "Utf8";
                         });

} // namespace
} // namespace velmorant::testing
