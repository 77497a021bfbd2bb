// Stop, exit, pause and Esc, the refusal of the chart button before a listing, and the end
// of the program while a handler is still pumping.
#include "app/window/RunControls.h"

#include "AppTestSupport.h"
#include "app/shell/HandlerActivity.h"
#include "app/shell/ProgramState.h"
#include "app/shell/Pumping.h"
#include "app/widgets/KeyRouting.h"
#include "app/widgets/SpinEdit.h"
#include "chart/ChartView.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

class RunControlsTest : public MainFormFixture
{
};

// Notes what the other pieces of state were when the chart button was enabled.
class EnableRecorder : public QObject
{
public:
    // Installs itself as an event filter on the chart button. It keeps the pause button so its
    // caption can be read at the moment the chart button is enabled.
    EnableRecorder(QPushButton *chartButton, QPushButton *pauseButton) : m_pauseButton(pauseButton)
    {
        chartButton->installEventFilter(this);
    }
    QString captionWhenEnabled;
    QString listbreakWhenEnabled;
    int enables = 0;

protected:
    // On each EnabledChange that leaves the button enabled, records the pause caption and the
    // Listbreak flag as they are at that instant. It returns false so the button still receives
    // the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange &&
            static_cast<QWidget *>(watched)->isEnabled()) {
            ++enables;
            captionWhenEnabled = m_pauseButton->text();
            listbreakWhenEnabled = Listbreak();
        }
        return false;
    }

private:
    QPushButton *m_pauseButton;
};

// Pins the order of Stop's steps. The chart button is enabled while the caption still reads "||"
// and the flag is "0". Only then does the caption become ">>" and the flag "1". Stop never ends
// the program.
TEST_F(RunControlsTest, StopEnablesTheChartButtonThenRunsTheCaptionThenSetsTheFlag)
{
    ui.Button3->setEnabled(false);
    ui.Button2->setText(pauseHoldsCaption());
    EnableRecorder recorder(ui.Button3, ui.Button2);

    ui.Button4->click();

    EXPECT_TRUE(ui.Button3->isEnabled());
    EXPECT_EQ(ui.Button2->text(), u">>"_s);
    EXPECT_EQ(Listbreak(), u"1"_s);
    EXPECT_EQ(recorder.enables, 1);
    EXPECT_EQ(recorder.captionWhenEnabled, u"||"_s) << "enabled first";
    EXPECT_EQ(recorder.listbreakWhenEnabled, u"0"_s) << "flag set last";
    EXPECT_EQ(endProgramCalls, 0);
}

TEST_F(RunControlsTest, ExitDoesWhatStopDoesAndThenEndsTheProgram)
{
    ui.Button3->setEnabled(false);
    ui.Button2->setText(pauseHoldsCaption());
    bool stateSetBeforeEnd = false;
    // The end callback reads the window's state at the moment it runs. This shows that Exit's stop
    // steps are all done before the end is requested.
    form->runControls().setEndProgram([&] {
        ++endProgramCalls;
        stateSetBeforeEnd =
            ui.Button3->isEnabled() && ui.Button2->text() == u">>"_s && Listbreak() == u"1"_s;
    });

    ui.Button1->click();

    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_TRUE(stateSetBeforeEnd);
}

struct CaptionCase
{
    const char16_t *before;
    const char16_t *after;
};

class PauseToggle : public RunControlsTest, public ::testing::WithParamInterface<CaptionCase>
{
};

// Pause swaps only the exact captions ">>" and "||". Any other text, such as ">", an empty string
// or "|| " with a trailing space, is left as it is. Pausing never sets the stop flag.
TEST_P(PauseToggle, FlipsOnlyItsTwoCaptions)
{
    ui.Button2->setText(QString::fromUtf16(GetParam().before));
    ui.Button2->click();
    EXPECT_EQ(ui.Button2->text(), QString::fromUtf16(GetParam().after));
    EXPECT_EQ(Listbreak(), u"0"_s);
}

INSTANTIATE_TEST_SUITE_P(Captions, PauseToggle,
                         ::testing::Values(CaptionCase{u">>", u"||"}, CaptionCase{u"||", u">>"},
                                           CaptionCase{u">", u">"}, CaptionCase{u"", u""},
                                           CaptionCase{u"|| ", u"|| "}));

// Starting from the fixture's caption, two clicks return the pause button to ">>".
TEST_F(RunControlsTest, PauseClickedTwiceComesBack)
{
    ui.Button2->click();
    ui.Button2->click();
    EXPECT_EQ(ui.Button2->text(), u">>"_s);
}

struct EscapeCase
{
    const char *target;
    bool stops;
};

// Lets gtest print a case by its target name instead of its raw bytes.
void PrintTo(const EscapeCase &c, std::ostream *os)
{
    *os << c.target;
}

class EscapeKey : public RunControlsTest, public ::testing::WithParamInterface<EscapeCase>
{
};

TEST_P(EscapeKey, StopsOnlyFromTheFourControlsThatHandleIt)
{
    const QString name = QString::fromLatin1(GetParam().target);
    // "main_Form" stands for the form itself, because findChild searches only the form's children.
    QWidget *target = name == u"main_Form"_s ? form : form->findChild<QWidget *>(name);
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(Listbreak(), GetParam().stops ? u"1"_s : u"0"_s);
}

// Only the form, Chart8, FileListBox1 and Button2 stop on Esc. The edits, time fields, check
// boxes, spin box and the other four buttons leave the flag at "0".
INSTANTIATE_TEST_SUITE_P(
    Controls, EscapeKey,
    ::testing::Values(EscapeCase{"main_Form", true}, EscapeCase{"Chart8", true},
                      EscapeCase{"FileListBox1", true}, EscapeCase{"Button2", true},
                      EscapeCase{"Edit45", false}, EscapeCase{"UTime1", false},
                      EscapeCase{"UTime2", false}, EscapeCase{"CheckBox98", false},
                      EscapeCase{"CheckBox1", false}, EscapeCase{"SpinEdit1", false},
                      EscapeCase{"Button93", false}, EscapeCase{"Button3", false},
                      EscapeCase{"Button4", false}, EscapeCase{"Button1", false}),
    [](const ::testing::TestParamInfo<EscapeCase> &info) {
        return std::string(info.param.target);
    });

TEST_F(RunControlsTest, EscapeFromTheSpinBoxsOwnEditorDoesNothing)
{
    // Sends Esc to the spin box's inner QLineEdit, a different widget from SpinEdit1 itself.
    QWidget *editor = ui.SpinEdit1->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(Listbreak(), u"0"_s);
}

TEST_F(RunControlsTest, OtherKeysDoNotStop)
{
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_Backspace})
        QTest::keyClick(form, key);
    QTest::keyClick(ui.Chart8, Qt::Key_Q);
    EXPECT_EQ(Listbreak(), u"0"_s);
}

// The watcher receives each key's text, including the escape character 0x1b, and the edit still
// gets the letters typed into it.
TEST(KeyPressWatcherTest, SeesEveryKeyAndPassesItOnUnchanged)
{
    QLineEdit edit;
    QObject owner;
    QString seen;
    KeyPressWatcher watcher([&seen](const QKeyEvent &event) { seen += event.text(); }, &owner);
    watcher.watch(&edit);
    QTest::keyClicks(&edit, u"ab"_s);
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(seen, u"ab\x1b"_s);
    EXPECT_EQ(edit.text(), u"ab"_s);
}

// isEscape accepts either the Escape key or any key whose text is character 27, such as Ctrl+[. A
// plain letter is not accepted.
TEST(RunControlsEscape, CharacterCode27CountsAsEscape)
{
    const QKeyEvent escapeKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    const QKeyEvent controlBracket(QEvent::KeyPress, Qt::Key_BracketLeft, Qt::ControlModifier,
                                   QString(QChar(27)));
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    EXPECT_TRUE(RunControls::isEscape(escapeKey));
    EXPECT_TRUE(RunControls::isEscape(controlBracket));
    EXPECT_FALSE(RunControls::isEscape(letter));
}

// Before a listing is marked, the chart button shows one application-modal box with only OK,
// centred on the screen within 2 pixels of Manhattan distance. Its handler never runs, and the
// button stays enabled.
TEST_F(RunControlsTest, ChartButtonRefusesBeforeAServerListing)
{
    int runs = 0;
    form->setButton3ClickHandler([&runs] { ++runs; });
    ModalBoxAnswerer answerer;
    ui.Button3->click();

    const SeenBox &box = answerer.box();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, u"서버 접속후 챠트실행을 해주세요."_s);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.hasOk);
    EXPECT_TRUE(box.applicationModal);
    const QPoint screenCentre = form->screen()->geometry().center();
    EXPECT_LE((box.frame.center() - screenCentre).manhattanLength(), 2);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(ui.Button3->isEnabled());
}

TEST_F(RunControlsTest, ChartButtonRunsItsHandlerAfterAListing)
{
    markServerListed();
    int runs = 0;
    bool activeWhileRunning = false;
    form->setButton3ClickHandler([&] {
        ++runs;
        // Records whether the handler runs inside an active-handler span; once the click returns,
        // the span must be closed.
        activeWhileRunning = activeHandlers().isActive();
    });
    ui.Button3->click();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(activeWhileRunning);
    EXPECT_FALSE(activeHandlers().isActive());
}

// An exception's own text is shown in the box, and the active-handler state is cleared even though
// the handler threw.
TEST_F(RunControlsTest, AnErrorEscapingTheServerButtonIsShownWithItsOwnText)
{
    form->setButton93ClickHandler([] { throw std::runtime_error("Connection refused"); });
    ModalBoxAnswerer answerer;
    ui.Button93->click();
    ASSERT_TRUE(answerer.box().seen);
    EXPECT_EQ(answerer.box().text, u"Connection refused"_s);
    EXPECT_FALSE(activeHandlers().isActive());
}

// bad_alloc gets a fixed Korean message instead of the exception's own text.
TEST_F(RunControlsTest, RunningOutOfMemoryInAHandlerIsShownInKorean)
{
    form->setButton93ClickHandler([] { throw std::bad_alloc(); });
    ModalBoxAnswerer answerer;
    ui.Button93->click();
    ASSERT_TRUE(answerer.box().seen);
    EXPECT_EQ(answerer.box().text, u"메모리가 부족하여 작업을 마칠 수 없습니다."_s);
    EXPECT_FALSE(activeHandlers().isActive());
}

// A handler that pumps for two virtual seconds, as a replay showing its stop notice does.
class PumpingHandler : public RunControlsTest
{
protected:
    // Marks the listing so the chart button runs its handler. The handler pumps for 2000 virtual
    // ms through DelayMS, then records the end calls and the window's visibility at the moment it
    // returns.
    void SetUp() override
    {
        RunControlsTest::SetUp();
        markServerListed();
        form->setButton3ClickHandler([this] {
            DelayMS(2000);
            endCallsWhenHandlerReturned = endProgramCalls;
            visibleWhenHandlerReturned = form->isVisible();
            handlerReturned = true;
        });
    }

    // clock is declared before useClock, so the clock exists for the whole time DelayMS is routed
    // to it, and is destroyed only after routing stops.
    VirtualClock clock;
    ScopedDelayClock useClock{clock};
    bool handlerReturned = false;
    int endCallsWhenHandlerReturned = -1;
    bool visibleWhenHandlerReturned = false;
};

TEST_F(PumpingHandler, ExitDuringTheHandlerEndsTheProgramOnlyAfterItReturns)
{
    // Exit is clicked 100 virtual ms into the handler's pump. The end must wait until the handler
    // returns: 0 calls then, 1 afterwards.
    clock.postAt(100, [this] { ui.Button1->click(); });
    ui.Button3->click();

    ASSERT_TRUE(handlerReturned);
    EXPECT_EQ(endCallsWhenHandlerReturned, 0);
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(Listbreak(), u"1"_s);
}

// Closing the window during the handler is refused, because close() returns false, and it is
// treated as Exit. The window stays visible, the end comes once after the handler, and Stop's
// state is set afterwards.
TEST_F(PumpingHandler, ClosingTheWindowDuringTheHandlerActsAsExit)
{
    form->setButton3ClickHandler([this] {
        ui.Button3->setEnabled(false); // as a running replay does
        ui.Button2->setText(pauseHoldsCaption());
        DelayMS(2000);
        endCallsWhenHandlerReturned = endProgramCalls;
        visibleWhenHandlerReturned = form->isVisible();
        handlerReturned = true;
    });
    bool closeAccepted = true;
    clock.postAt(100, [&] { closeAccepted = form->close(); });
    ui.Button3->click();

    EXPECT_FALSE(closeAccepted);
    ASSERT_TRUE(handlerReturned);
    EXPECT_TRUE(visibleWhenHandlerReturned) << "the window stays while the handler finishes";
    EXPECT_EQ(endCallsWhenHandlerReturned, 0);
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(Listbreak(), u"1"_s);
    EXPECT_TRUE(ui.Button3->isEnabled());
    EXPECT_EQ(ui.Button2->text(), u">>"_s);
}

// With no handler running, close is accepted and the stop flag stays "0".
TEST_F(RunControlsTest, ClosingTheIdleWindowClosesIt)
{
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Listbreak(), u"0"_s);
}

// An end requested inside the inner guard is deferred until the outer guard is destroyed. It then
// runs exactly once and clears the pending state.
TEST_F(RunControlsTest, NestedHandlersEndTheProgramWhenTheOutermostReturns)
{
    HandlerActivity activity;
    int ends = 0;
    {
        ActiveHandlerGuard outer(activity);
        {
            ActiveHandlerGuard inner(activity);
            activity.endProgramWhenIdle([&ends] { ++ends; });
        }
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(activity.endPending());
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(activity.endPending());
}

// With the real message loop: exit clicked inside a pumping handler ends exec() only after
// the handler has returned, and modal loops inside the unwinding handler still run.
TEST_F(PumpingHandler, MessageLoopEndsAfterTheHandlerReturns)
{
    form->runControls().setEndProgram(nullptr); // the real end: leave the message loop
    bool nestedLoopRan = false;
    form->setButton3ClickHandler([&] {
        DelayMS(500);
        // The unwinding handler may still open a modal box.
        QEventLoop nested;
        // The single-shot records whether the nested loop is running and quits it with 0. A
        // refused loop would make the handler's check fail.
        QTimer::singleShot(0, &nested, [&] {
            nestedLoopRan = nested.isRunning();
            nested.quit();
        });
        const int nestedResult = nested.exec();
        EXPECT_EQ(nestedResult, 0) << "a modal loop refused to run";
        DelayMS(1500);
        visibleWhenHandlerReturned = form->isVisible();
        handlerReturned = true;
    });
    clock.postAt(100, [this] { ui.Button1->click(); });
    QTimer::singleShot(0, form, [this] { ui.Button3->click(); });
    // This timer is a fallback exit with code 7, so a run that never ends shows up as result 7
    // instead of the normal 0.
    QTimer::singleShot(10000, QCoreApplication::instance(), [] { QCoreApplication::exit(7); });

    const int result = QCoreApplication::exec();

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(handlerReturned);
    EXPECT_TRUE(nestedLoopRan);
    EXPECT_TRUE(visibleWhenHandlerReturned);
    // The handler's two delays, 500 and 1500 ms, move the virtual clock to at least 2000.
    EXPECT_GE(clock.nowMs(), 2000);
}

} // namespace
} // namespace velmorant::testing
