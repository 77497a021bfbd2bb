// The pause that holds a finished stock before it is cleared, and the ways out of a run:
// stop, Esc, exit and closing the window, while running, held after a line and held
// between stocks.
#include "WindowRunSupport.h"
#include "app/shell/ProgramState.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <ostream>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// Notice texts compared with what NoticeRecorder saw on the panel: Loading first, Done at a normal
// end, Stopped when a way out ends the run, and Between each time the pause notice is shown.
const QString Loading = u"서버에서 데이타를 불러오는 중입니다."_s;
const QString Stopped = u"출력 중단합니다."_s;
const QString Between = u" 그래프 종목간 일시정지."_s;
const QString Done = u"검색 완료."_s;

// Replayed in the order 005930 (8 lines), 000660 (6), 035720 (4).
const std::vector<StockSpec> ThreeStocks = {{u"000660"_s, 6}, {u"005930"_s, 8}, {u"035720"_s, 4}};

class WindowRunHold : public WindowRunFixture
{
protected:
    // Counts the points of Series13, the series that these tests and atStep treat as the candles.
    qsizetype candles() { return chart().pointCount(Series::Series13); }
};

struct HoldCase
{
    const char *name;
    bool screenshot;  // the pause is clicked during the screenshot wait
    bool pauseNotice; // or during the pause notice
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const HoldCase &c, std::ostream *out)
{
    *out << c.name;
}

class BetweenStocksHold : public WindowRunHold, public ::testing::WithParamInterface<HoldCase>
{
};

TEST_P(BetweenStocksHold, KeepsTheFinishedChartUntilResumed)
{
    const HoldCase &c = GetParam();
    serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
    // Each case turns on exactly one of the two waits that follow a finished stock.
    ui.CheckBox98->setChecked(c.screenshot);
    ui.CheckBox1->setChecked(c.pauseNotice);
    qsizetype heldCandles = -1;
    QString heldTitle;
    qint64 resumedAt = 0;
    qint64 nextStockAt = 0;
    // Stock 0 with 8 candles is the moment 005930 has drawn its last line.
    atStep(0, 8, [&] {
        // The stock's last line is done: its waits follow.
        clock.postAt(clock.nowMs() + 500, [this] { ui.Button2->click(); });
        // The resume comes 30 s later; the candle count and title are read just before it, while
        // the chart is still held.
        resumedAt = clock.nowMs() + 30'000;
        clock.postAt(resumedAt, [&] {
            heldCandles = candles();
            heldTitle = chart().titleText();
            ui.Button2->click();
        });
    });
    // The time the next stock drew its first candle; it must not come before the resume.
    atStep(1, 1, [&] { nextStockAt = clock.nowMs(); });

    runChart();

    EXPECT_EQ(heldCandles, 8) << "the finished chart stays until >>";
    EXPECT_FALSE(heldTitle.isEmpty());
    EXPECT_GE(nextStockAt, resumedAt);
    // With the pause notice on, the test expects one Between per stock in ThreeStocks, between
    // Loading and Done.
    const QStringList expected = c.pauseNotice
                                     ? QStringList{Loading, Between, Between, Between, Done}
                                     : QStringList{Loading, Done};
    EXPECT_EQ(notices->texts(), expected);
    // Only the notices between the first and the last are timed; with just Loading and Done the
    // loop does not run, because 1 + 1 < 2 is false.
    for (std::size_t i = 1; i + 1 < notices->shown.size(); ++i)
        EXPECT_EQ(notices->shown[i].toMs - notices->shown[i].fromMs, 2000) << i;
    // With the screenshot wait on, the test expects one keyboard chord per stock, 3 in all.
    EXPECT_EQ(keyboard.chords, c.screenshot ? 3 : 0);
    EXPECT_EQ(ui.Button2->text(), u">>"_s);
    // After the last stock's waits the chart is cleared, leaving no candles.
    EXPECT_EQ(chart().pointCount(Series::Series13), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, BetweenStocksHold,
                         ::testing::Values(HoldCase{"during_the_screenshot_wait", true, false},
                                           HoldCase{"during_the_pause_notice", false, true}),
                         [](const ::testing::TestParamInfo<HoldCase> &info) {
                             // The case name becomes the test's suffix, so a failure names the
                             // wait it came from.
                             return info.param.name;
                         });

enum class WayOut { StopButton, Escape, ExitButton, CloseWindow };
// HeldAfterTheLastStock uses a log with a single stock, so no other stock follows the hold.
enum class When { Running, HeldAfterALine, HeldBetweenStocks, HeldAfterTheLastStock };

struct WayOutCase
{
    const char *name;
    WayOut way;
    When when;
    QString lastNotice; // how the run ends
    // True only for Esc, where the hold must be ended by a second Button2 click at 9 s before the
    // run can finish.
    bool needsResume;   // Esc only sets the flag: the hold lasts until >>
    // Expected Series13 count at the end: 3 where the run stopped during its third line, 0 where
    // the finished chart was cleared.
    qsizetype candlesLeft;
    // Expected calls to endProgram: 1 for exit and close, 0 for stop and Esc.
    int endProgramCalls;
};

void PrintTo(const WayOutCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowRunWayOut : public WindowRunHold, public ::testing::WithParamInterface<WayOutCase>
{
protected:
    // StopButton is Button4, Escape is a key click on Chart8, ExitButton is Button1, and
    // CloseWindow closes the form.
    void takeWayOut(WayOut way)
    {
        switch (way) {
        case WayOut::StopButton:
            ui.Button4->click();
            break;
        case WayOut::Escape:
            QTest::keyClick(ui.Chart8, Qt::Key_Escape);
            break;
        case WayOut::ExitButton:
            ui.Button1->click();
            break;
        case WayOut::CloseWindow:
            form->close();
            break;
        }
    }
};

TEST_P(WindowRunWayOut, EndsAsTheControlsSay)
{
    const WayOutCase &c = GetParam();
    const bool lastStock = c.when == When::HeldAfterTheLastStock;
    serveAndList(u"day.log"_s,
                 dayLogOf(lastStock ? std::vector<StockSpec>{{u"005930"_s, 8}} : ThreeStocks));
    ui.CheckBox98->setChecked(false);
    // The pause-notice checkbox is on only when the hold falls between stocks, so the click at
    // +500 ms lands during that notice.
    ui.CheckBox1->setChecked(c.when == When::HeldBetweenStocks || lastStock);
    bool stillHeld = false;
    // Step 3 is mid-stock for Running and HeldAfterALine; step 8 is 005930's last line for the two
    // between-stock cases.
    atStep(0, c.when == When::Running || c.when == When::HeldAfterALine ? 3 : 8, [&] {
        const qint64 now = clock.nowMs();
        if (c.when == When::Running) {
            takeWayOut(c.way);
            return;
        }
        if (c.when == When::HeldAfterALine)
            ui.Button2->click(); // held once this line is done
        else
            clock.postAt(now + 500, [this] { ui.Button2->click(); }); // in the pause notice
        // The way out is taken 5 s later, while the run is held.
        clock.postAt(now + 5000, [this, &c] { takeWayOut(c.way); });
        if (c.needsResume) {
            clock.postAt(now + 9000, [this, &stillHeld] {
                // After Esc the pause button should still read "||", showing the hold was left
                // alone; the click that follows resumes it.
                stillHeld = ui.Button2->text() == u"||"_s;
                ui.Button2->click();
            });
        }
    });

    runChart();

    if (c.needsResume) {
        EXPECT_TRUE(stillHeld) << "Esc leaves the hold alone";
    }
    EXPECT_EQ(notices->texts().last(), c.lastNotice);
    // Stopped appears exactly once when it ends the run and never otherwise.
    EXPECT_EQ(notices->texts().count(Stopped), c.lastNotice == Stopped ? 1 : 0);
    // Listbreak is expected to read "1" exactly when the run ended with Stopped.
    EXPECT_EQ(Listbreak(), c.lastNotice == Stopped ? u"1"_s : u"0"_s);
    EXPECT_EQ(candles(), c.candlesLeft);
    // Whatever the way out, the pause button is back to ">>" and Button3 is enabled for another
    // run.
    EXPECT_EQ(ui.Button2->text(), u">>"_s);
    EXPECT_EQ(endProgramCalls, c.endProgramCalls);
    EXPECT_TRUE(ui.Button3->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowRunWayOut,
    ::testing::Values(
        WayOutCase{"stop_running", WayOut::StopButton, When::Running, Stopped, false, 3, 0},
        WayOutCase{"escape_running", WayOut::Escape, When::Running, Stopped, false, 3, 0},
        WayOutCase{"exit_running", WayOut::ExitButton, When::Running, Stopped, false, 3, 1},
        WayOutCase{"close_running", WayOut::CloseWindow, When::Running, Stopped, false, 3, 1},
        WayOutCase{"stop_held_after_a_line", WayOut::StopButton, When::HeldAfterALine, Stopped,
                   false, 3, 0},
        WayOutCase{"escape_held_after_a_line", WayOut::Escape, When::HeldAfterALine, Stopped, true,
                   3, 0},
        WayOutCase{"exit_held_after_a_line", WayOut::ExitButton, When::HeldAfterALine, Stopped,
                   false, 3, 1},
        WayOutCase{"close_held_after_a_line", WayOut::CloseWindow, When::HeldAfterALine, Stopped,
                   false, 3, 1},
        // The hold ends, the finished chart is cleared, and the next stock's first line head
        // stops the run.
        WayOutCase{"stop_held_between_stocks", WayOut::StopButton, When::HeldBetweenStocks, Stopped,
                   false, 0, 0},
        WayOutCase{"escape_held_between_stocks", WayOut::Escape, When::HeldBetweenStocks, Stopped,
                   true, 0, 0},
        WayOutCase{"exit_held_between_stocks", WayOut::ExitButton, When::HeldBetweenStocks, Stopped,
                   false, 0, 1},
        WayOutCase{"close_held_between_stocks", WayOut::CloseWindow, When::HeldBetweenStocks,
                   Stopped, false, 0, 1},
        // No line head follows the last stock: the run ends normally.
        WayOutCase{"stop_held_after_the_last_stock", WayOut::StopButton,
                   When::HeldAfterTheLastStock, Done, false, 0, 0},
        WayOutCase{"escape_held_after_the_last_stock", WayOut::Escape, When::HeldAfterTheLastStock,
                   Done, true, 0, 0}),
    [](const ::testing::TestParamInfo<WayOutCase> &info) { return info.param.name; });

} // namespace
} // namespace velmorant::testing
