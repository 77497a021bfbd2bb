#include "app/shell/WindowActions.h"

#include "AppTestSupport.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/KeysHelp.h"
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
#include <algorithm>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::MainFormFixture;

namespace {

class WindowActionsTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        viewer->actions().add(u"오른쪽"_s, QKeySequence(Qt::Key_Right), [this] { ++rights; });
        viewer->actions().add(u"목록"_s, QKeySequence(Qt::Key_F2), [this] { ++f2s; });
    }

    int rights = 0;
    int f2s = 0;
};

// Whichever control was clicked last, the window's keys reach their action: no click on the
// chart is needed first.
TEST_F(WindowActionsTest, ActWhereverTheKeyboardIsInTheWindow)
{
    const std::vector<QWidget *> places{ui.Chart8, ui.Button3, ui.CheckBox98, ui.FileListBox1,
                                        form};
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
TEST_F(WindowActionsTest, TextControlsKeepTheirEditingKeys)
{
    ui.Edit45->setText(u"005930"_s);
    ui.Edit45->setFocus();
    ui.Edit45->setCursorPosition(0);
    QTest::keyClick(ui.Edit45, Qt::Key_Right);
    EXPECT_EQ(ui.Edit45->cursorPosition(), 1);
    EXPECT_EQ(rights, 0);
    QTest::keyClick(ui.Edit45, Qt::Key_F2);
    EXPECT_EQ(f2s, 1);

    ui.UTime1->setFocus();
    QTest::keyClick(ui.UTime1, Qt::Key_Right);
    EXPECT_EQ(rights, 0);
}

TEST_F(WindowActionsTest, ASecondBindingOfTheSameKeysReplacesTheFirst)
{
    int other = 0;
    const std::size_t bound = viewer->actions().sequences().size(); // the window's own too
    viewer->actions().add(u"다른 목록"_s, QKeySequence(Qt::Key_F2), [&other] { ++other; });
    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_F2);
    EXPECT_EQ(f2s, 0);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(viewer->actions().sequences().size(), bound);
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void rightDrag(QWidget *widget, QPoint from, QPoint to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
}

// A right click opens the chart's menu with the entries added to it; a right drag scrolls
// and opens nothing.
TEST_F(WindowActionsTest, RightClickOpensTheChartMenuAndARightDragDoesNot)
{
    bool ticked = false;
    int runs = 0;
    // The window's own entries come first; this test's follow them.
    const qsizetype own = viewer->chartMenu().menu().actions().size();
    QAction *list = new QAction(u"종목 목록"_s, form);
    list->setShortcut(QKeySequence(Qt::Key_F9));
    QObject::connect(list, &QAction::triggered, [&runs] { ++runs; });
    QAction *legend = new QAction(u"범례"_s, form);
    QObject::connect(legend, &QAction::triggered, [&ticked] { ticked = !ticked; });
    viewer->chartMenu().add(list);
    viewer->chartMenu().add(legend, [&ticked] { return ticked; });
    QCustomPlot *plot = ui.Chart8->customPlot();
    const QPoint middle = ui.Chart8->plotArea().center();

    rightDrag(plot, middle, middle + QPoint(60, 0));
    EXPECT_FALSE(viewer->chartMenu().menu().isVisible());

    ticked = true;
    rightDrag(plot, middle, middle + QPoint(1, 1));
    QMenu &menu = viewer->chartMenu().menu();
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 2000));
    const QList<QAction *> entries = menu.actions();
    ASSERT_EQ(entries.size(), own + 2);
    EXPECT_EQ(entries[own], list) << "the same action that acts on its keys";
    EXPECT_EQ(entries[own]->shortcut(), QKeySequence(Qt::Key_F9)) << "shown beside its text";
    EXPECT_TRUE(entries[own + 1]->isChecked());
    entries[own]->trigger();
    entries[own + 1]->trigger();
    menu.hide();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ticked);
}

using KeysHelpTest = MainFormFixture;

// F1 lists every key of the window, read from the same actions the keys and the menu use.
TEST_F(KeysHelpTest, F1ListsEveryKeyOfTheWindowFromItsActions)
{
    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_F1);
    KeysHelp &help = viewer->keysHelp();
    ASSERT_TRUE(help.isVisible());
    const QList<QPair<QString, QString>> rows = help.rows();

    // Every action of the window with keys has a row naming them, and nothing else is listed
    // but the keys handled without an action (Esc, the find box's keys, Delete in the marks list).
    int withKeys = 0;
    for (const QAction *action : form->actions()) {
        if (action->shortcuts().isEmpty())
            continue;
        ++withKeys;
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const auto &row) {
            return row.second == action->text() && row.first.startsWith(keys);
        });
        EXPECT_TRUE(listed) << action->text().toStdString();
    }
    const std::vector<KeyNote> &notes = viewer->actions().notes();
    EXPECT_EQ(rows.size(), withKeys + static_cast<qsizetype>(notes.size()));
    for (const KeyNote &note : notes)
        EXPECT_TRUE(rows.contains(qMakePair(note.keys, note.what))) << note.keys.toStdString();
    EXPECT_TRUE(rows.contains(qMakePair(u"F2"_s, u"종목 목록"_s)));
    EXPECT_TRUE(rows.contains(qMakePair(u"F3"_s, u"데이터"_s)));
    EXPECT_TRUE(rows.contains(qMakePair(u"Esc"_s, u"챠트중단"_s)));
    EXPECT_TRUE(rows.contains(qMakePair(u"F4"_s, u"로그 보기"_s)));
    EXPECT_TRUE(rows.contains(qMakePair(u"Ctrl+F"_s, u"로그에서 찾기"_s)));
    EXPECT_TRUE(rows.contains(qMakePair(u"Ctrl+M"_s, u"이 단계 표시"_s)));
    EXPECT_TRUE(rows.contains(qMakePair(u"Delete (표시 목록에서)"_s, u"고른 표시 지우기"_s)));
    // A key bound later is listed the next time the help opens.
    help.hide();
    viewer->actions().add(u"새 기능"_s, QKeySequence(Qt::Key_F11), [] {});
    viewer->keysHelp().toggle();
    EXPECT_TRUE(viewer->keysHelp().rows().contains(qMakePair(u"F11"_s, u"새 기능"_s)));
}

} // namespace
