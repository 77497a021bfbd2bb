/*
 * Tests that keys bound through the form's windowKeys reach their actions whichever control has
 * focus. They also check that text-editing controls keep their own editing keys, that binding the
 * same key again replaces the earlier binding, and that on the chart's plot a right click opens
 * the chart menu while a right drag does not. The fixture binds Right and F2 to counters once the
 * window is active. sendMouse and rightDrag build raw mouse events so the press, move and release
 * reach the plot exactly as given.
 */
#include "app/WindowKeys.h"

#include "AppTestSupport.h"
#include "app/ChartMenu.h"
#include "app/FileListBox.h"
#include "chart/ChartView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::MainFormFixture;

namespace {

class WindowKeysTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form->activateWindow();
        // Key clicks are only checked once the window is active, so setup fails here rather than
        // letting the key tests fail for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Bound after the base SetUp has built the form; each action only bumps a counter that the
        // tests read back.
        form->windowKeys().bind(QKeySequence(Qt::Key_Right), [this] { ++rights; });
        form->windowKeys().bind(QKeySequence(Qt::Key_F2), [this] { ++f2s; });
    }

    int rights = 0;
    int f2s = 0;
};

// Whichever control was clicked last, the window's keys reach their action: no click on the
// chart is needed first.
TEST_F(WindowKeysTest, ActWhereverTheKeyboardIsInTheWindow)
{
    // Five places, so one F2 and one Right at each give the expected count of 5 for both counters.
    const std::vector<QWidget *> places{ui.Chart8, ui.Button3, ui.CheckBox98, ui.FileListBox1,
                                        form.get()};
    for (QWidget *focus : places) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F2);
        QTest::keyClick(focus, Qt::Key_Right);
    }
    EXPECT_EQ(f2s, 5);
    EXPECT_EQ(rights, 5);
}

// A control that edits text keeps the keys it edits with; keys it has no use for still reach
// the window.
TEST_F(WindowKeysTest, TextControlsKeepTheirEditingKeys)
{
    ui.Edit45->setText(u"005930"_s);
    ui.Edit45->setFocus();
    // With the cursor at 0 and the text "005930", a Right that the edit keeps moves it to 1 and
    // leaves the window's Right counter at 0.
    ui.Edit45->setCursorPosition(0);
    QTest::keyClick(ui.Edit45, Qt::Key_Right);
    EXPECT_EQ(ui.Edit45->cursorPosition(), 1);
    EXPECT_EQ(rights, 0);
    // F2 has no editing use in the line edit, so it still reaches the window's binding.
    QTest::keyClick(ui.Edit45, Qt::Key_F2);
    EXPECT_EQ(f2s, 1);

    // The time edit also keeps Right for itself.
    ui.UTime1->setFocus();
    QTest::keyClick(ui.UTime1, Qt::Key_Right);
    EXPECT_EQ(rights, 0);
}

TEST_F(WindowKeysTest, ASecondBindingOfTheSameKeysReplacesTheFirst)
{
    int other = 0;
    // The count before rebinding; an equal count afterwards shows the second F2 binding replaced
    // the entry instead of adding one.
    const std::size_t bound = form->windowKeys().sequences().size();
    form->windowKeys().bind(QKeySequence(Qt::Key_F2), [&other] { ++other; });
    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_F2);
    // The fixture's F2 action must no longer run once it has been replaced.
    EXPECT_EQ(f2s, 0);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(form->windowKeys().sequences().size(), bound);
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is mapped from the widget-local point; `button` is the button that
    // changed, `buttons` the state after the event.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void rightDrag(QWidget *widget, QPoint from, QPoint to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    // During the move no button changes, but the right button is still held.
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
}

// A right click opens the chart's menu with the entries added to it; a right drag scrolls
// and opens nothing.
TEST_F(WindowKeysTest, RightClickOpensTheChartMenuAndARightDragDoesNot)
{
    bool ticked = false;
    int runs = 0;
    form->chartMenu().addEntry(u"종목 목록"_s, u"F2"_s, [&runs] { ++runs; });
    form->chartMenu().addCheckEntry(
        u"범례"_s, QString(), [&ticked] { return ticked; }, [&ticked] { ticked = !ticked; });
    QCustomPlot *plot = ui.Chart8->customPlot();
    const QPoint middle = ui.Chart8->plotArea().center();

    // A 60 px horizontal move counts as a drag, so the menu must stay hidden.
    rightDrag(plot, middle, middle + QPoint(60, 0));
    EXPECT_FALSE(form->chartMenu().menu().isVisible());

    // Set before the click so the check entry should open already checked.
    ticked = true;
    // The test expects a move of only one pixel each way to still count as a click.
    rightDrag(plot, middle, middle + QPoint(1, 1));
    QMenu &menu = form->chartMenu().menu();
    // The menu may appear after the release has been handled, so this waits up to 2000 ms for it.
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 2000));
    const QList<QAction *> entries = menu.actions();
    ASSERT_EQ(entries.size(), 2);
    // The entry's second text is shown after a tab.
    EXPECT_EQ(entries[0]->text(), u"종목 목록\tF2"_s);
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    // Triggering the check entry calls its toggle, turning `ticked` back to false.
    entries[1]->trigger();
    menu.hide();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ticked);
}

} // namespace
