/*
 * Checks that the window's step keys drive a SteppingTarget: Right and Left move one step, or ten
 * with Shift, and End goes to the end. The keys work with focus on the chart, on a button or on
 * the form itself, but a line edit keeps the keys it edits with. Once the target is set back to
 * nullptr, the keys move nothing. RecordingTarget turns each call into a line of text, so a test
 * compares the calls made with one list.
 */
#include "app/review/StepKeys.h"

#include "AppTestSupport.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "replay/SteppingTarget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::MainFormFixture;

namespace {

class RecordingTarget final : public SteppingTarget
{
public:
    // Each call as text: forward(10) gives "forward 10".
    QStringList calls;
    void forward(qsizetype steps) override { calls.append(u"forward %1"_s.arg(steps)); }
    void back(qsizetype steps) override { calls.append(u"back %1"_s.arg(steps)); }
    void toEnd() override { calls.append(u"end"_s); }
    void toTime(QTime time) override { calls.append(u"time "_s + time.toString()); }
    void toRow(qsizetype row) override { calls.append(u"row %1"_s.arg(row)); }
    std::optional<qsizetype> lineShown() const override { return std::nullopt; }
};

struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *call;
};

class StepKeysTest : public MainFormFixture, public ::testing::WithParamInterface<KeyCase>
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form->activateWindow();
        // The setup waits for the form to be active before any key is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    RecordingTarget target;
};

// Wherever the keyboard is in the window but in a text control, the key moves the target.
TEST_P(StepKeysTest, KeyMovesTheTargetFromAnyControl)
{
    const KeyCase &c = GetParam();
    viewer->stepKeys().setTarget(&target);
    // The same key is sent with focus on the chart, a button and the form, so three equal calls
    // are expected.
    for (QWidget *focus : std::vector<QWidget *>{ui.Chart8, ui.Button3, form}) {
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.modifiers);
    }
    // QStringList{3, text} is three copies of the one call, for example three "forward 1".
    EXPECT_EQ(target.calls, (QStringList{3, QString::fromUtf8(c.call)}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StepKeysTest,
    ::testing::Values(KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, "forward 1"},
                      KeyCase{"ShiftRight", Qt::Key_Right, Qt::ShiftModifier, "forward 10"},
                      KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, "back 1"},
                      KeyCase{"ShiftLeft", Qt::Key_Left, Qt::ShiftModifier, "back 10"},
                      KeyCase{"End", Qt::Key_End, Qt::NoModifier, "end"}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

using StepKeysWindowTest = StepKeysTest;

TEST_F(StepKeysWindowTest, ATextControlKeepsTheKeysItEditsWith)
{
    viewer->stepKeys().setTarget(&target);
    ui.Edit45->setText(u"005930"_s);
    ui.Edit45->setFocus();
    ui.Edit45->setCursorPosition(0);
    QTest::keyClick(ui.Edit45, Qt::Key_End);
    QTest::keyClick(ui.Edit45, Qt::Key_Left);
    // From position 0, End moves the cursor to 6 and Left back to 5. The line edit used both keys,
    // and the target got none.
    EXPECT_EQ(ui.Edit45->cursorPosition(), 5);
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(StepKeysWindowTest, WithoutATargetTheKeysMoveNothing)
{
    viewer->stepKeys().setTarget(&target);
    // Setting nullptr after a real target clears it; the keys then reach nothing.
    viewer->stepKeys().setTarget(nullptr);
    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_Right);
    QTest::keyClick(ui.Chart8, Qt::Key_End);
    EXPECT_TRUE(target.calls.isEmpty());
}

} // namespace
