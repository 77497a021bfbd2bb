// The window's keys without a click first: the chart has the keyboard from the start and
// keeps it when a bar button or check box is clicked; the pace keys in every form the
// keyboard sends them; a control the user focuses keeps its own keys; typing over a whole
// selected time.
#include "AppTestSupport.h"
#include "app/run/ReplayPace.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <ostream>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// Activates the form and waits for it to be active, so that focusWidget reports the control that
// really holds the keyboard.
class WindowFocus : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // A key as the keyboard sends it: to whichever control has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With no focused control the key goes to the form itself, so it still reaches the
        // window's actions.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form, key, modifiers);
    }
};

TEST_F(WindowFocus, TheChartHasTheKeyboardFromTheStart)
{
    EXPECT_EQ(QApplication::focusWidget(), ui.Chart8);
    press(Qt::Key_Escape);
    // Esc on the chart sets Listbreak to "1"; the tests where Esc lands on a bar button or the
    // filter box expect it to stay "0".
    EXPECT_EQ(Listbreak(), u"1"_s);
}

TEST_F(WindowFocus, ClickingABarButtonOrCheckBoxLeavesTheKeyboardOnTheChart)
{
    const std::vector<QAbstractButton *> clicked{ui.Button4, ui.CheckBox98, ui.CheckBox1,
                                                 ui.Button2};
    for (QAbstractButton *control : clicked) {
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), ui.Chart8) << control->objectName().toStdString();
    }
    EXPECT_FALSE(ui.CheckBox98->isChecked()) << "the click still ticks the box";
    // Clears whatever the clicked buttons changed, so the Esc and minus checks start from the
    // reset state.
    resetProgramState();
    press(Qt::Key_Escape);
    EXPECT_EQ(Listbreak(), u"1"_s);
    press(Qt::Key_Minus);
    // Minus moves the pace one place down the list, from index 0 to 1.
    EXPECT_EQ(viewer->pace().index(), 1);
}

TEST_F(WindowFocus, TabStillReachesTheBarButtons)
{
    // Focus given by Tab stays on the button, unlike focus from a mouse click.
    ui.Button3->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), ui.Button3);
    press(Qt::Key_Escape);
    EXPECT_EQ(Listbreak(), u"0"_s) << "Esc has no effect on a control-bar button";
}

struct PaceKeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int moves; // +1: one place down the list (slower), -1: up (faster)
};

void PrintTo(const PaceKeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class PaceKeys : public WindowFocus, public ::testing::WithParamInterface<PaceKeyCase>
{
};

TEST_P(PaceKeys, MoveThePaceOnePlace)
{
    const PaceKeyCase &c = GetParam();
    // Starting at index 3 leaves room both ways: minus gives 4, plus gives 2.
    viewer->pace().setIndex(3);
    press(c.key, c.modifiers);
    EXPECT_EQ(viewer->pace().index(), 3 + c.moves);
    // Every pace change shows the notice panel with the pace's own text.
    EXPECT_TRUE(ui.Panel47->isVisible());
    EXPECT_EQ(ui.Panel47->text(), viewer->pace().noticeText());
}

// Plus and minus arrive with the keypad modifier from the number pad, and plus often arrives with
// Shift, so each of these forms is checked.
INSTANTIATE_TEST_SUITE_P(
    Keys, PaceKeys,
    ::testing::Values(PaceKeyCase{"minus", Qt::Key_Minus, Qt::NoModifier, +1},
                      PaceKeyCase{"keypad_minus", Qt::Key_Minus, Qt::KeypadModifier, +1},
                      PaceKeyCase{"plus", Qt::Key_Plus, Qt::NoModifier, -1},
                      PaceKeyCase{"shifted_plus", Qt::Key_Plus, Qt::ShiftModifier, -1},
                      PaceKeyCase{"keypad_plus", Qt::Key_Plus, Qt::KeypadModifier, -1}),
    [](const ::testing::TestParamInfo<PaceKeyCase> &info) { return info.param.name; });

TEST_F(WindowFocus, TheFilterBoxAndTheSpinBoxKeepTheKeysTheyEditWith)
{
    // A click on the filter box does take the keyboard, unlike a click on a bar button.
    QTest::mouseClick(ui.Edit45, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), ui.Edit45);
    // The "-" and "+" typed here become text in the box instead of moving the pace.
    QTest::keyClicks(ui.Edit45, u"00-5+"_s);
    EXPECT_EQ(ui.Edit45->text(), u"00-5+"_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(Listbreak(), u"0"_s) << "Esc has no effect in the filter box";

    // With the spin box focused, minus stays with the spin box, so the pace remains at 0.
    ui.SpinEdit1->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Minus);
    EXPECT_EQ(viewer->pace().index(), 0);
}

// A left drag to the lower right over the chart zooms in, as the mouse would make it.
void zoomIn(ChartView &chart)
{
    QWidget *plot = chart.customPlot();
    const QRect area = chart.plotArea();
    // Drags from a quarter of the width and a tenth of the height to half the width and a third of
    // the height; in a 400 by 300 area at the origin, that runs from (100, 30) to (200, 100).
    const QPoint from = area.topLeft() + QPoint(area.width() / 4, area.height() / 10);
    const QPoint to = area.topLeft() + QPoint(area.width() / 2, area.height() / 3);
    auto send = [plot](QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), plot->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(plot, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Four moves, each a further quarter of the way, end exactly at to.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Replots at once so that automaticView reflects the zoom before it is checked.
    chart.replotNow();
}

TEST_F(WindowFocus, HomeAfterAClickOnABarButtonReturnsTheChartToItsAutomaticView)
{
    ChartView &chart = *ui.Chart8;
    // Sixty rising candles give the chart data to zoom into.
    for (int i = 0; i < 60; ++i)
        chart.addCandle(100 + i, 110 + i, 95 + i, 105 + i, QString());
    chart.replotNow();
    zoomIn(chart);
    ASSERT_FALSE(chart.automaticView());

    // After a click on the check box the keyboard is still on the chart, so Home acts on the
    // chart.
    QTest::mouseClick(ui.CheckBox1, Qt::LeftButton);
    press(Qt::Key_Home);

    EXPECT_TRUE(chart.automaticView());
}

TEST_F(WindowFocus, HomeInTheFileListGoesToItsFirstName)
{
    ui.FileListBox1->clear();
    ui.FileListBox1->addItems({u"a.log"_s, u"b.log"_s, u"c.log"_s});
    // A click on the centre of the third name makes row 2 current and gives the list the keyboard.
    QTest::mouseClick(ui.FileListBox1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ui.FileListBox1->visualItemRect(ui.FileListBox1->item(2)).center());
    ASSERT_EQ(ui.FileListBox1->currentRow(), 2);
    press(Qt::Key_Home);
    EXPECT_EQ(ui.FileListBox1->currentRow(), 0);
}

TEST_F(WindowFocus, DigitsTypedOverAWholeSelectedTimeReplaceIt)
{
    QTimeEdit &picker = *ui.UTime1; // 09:00:00
    picker.setFocus(Qt::MouseFocusReason);
    // With the whole text selected, the six digits fill hours, minutes and seconds in turn:
    // "103000" gives 10:30:00.
    picker.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(&picker, u"103000"_s);
    EXPECT_EQ(picker.time(), QTime(10, 30, 0));
}

} // namespace
} // namespace velmorant::testing
