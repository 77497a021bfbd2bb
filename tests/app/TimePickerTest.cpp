// The time pickers take clicks and typing as a desktop time picker does: a click selects the
// field under it, digits replace that field, the arrows and the wheel step it round.
#include "AppTestSupport.h"
#include "QtPrinting.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

class TimePickerTest : public MainFormFixture
{
protected:
    // The middle of the field that starts at character `first` of "HH:mm:ss", in the
    // coordinates of the picker's inner edit.
    QPoint fieldCentre(QTimeEdit &picker, int first)
    {
        QLineEdit *edit = picker.findChild<QLineEdit *>();
        const QFontMetrics metrics(edit->font());
        const QString text = edit->text();
        const int before = metrics.horizontalAdvance(text.left(first));
        const int field = metrics.horizontalAdvance(text.mid(first, 2));
        const QRect contents = edit->contentsRect();
        const int textLeft = contents.left() + 2; // the edit's own text margin
        return QPoint(textLeft + before + field / 2, contents.center().y());
    }

    // A click lands on the picker's inner edit, as the pointer's would.
    void clickField(QTimeEdit &picker, int first)
    {
        QLineEdit *edit = picker.findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, fieldCentre(picker, first));
        QApplication::processEvents();
    }
};

struct TypingCase
{
    const char *name;
    int field; // first character of the clicked field
    const char *typed;
    QTime after;
};

void PrintTo(const TypingCase &c, std::ostream *out)
{
    *out << c.name;
}

class TimePickerTyping : public TimePickerTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(TimePickerTyping, DigitsReplaceTheClickedField)
{
    const TypingCase &c = GetParam();
    QTimeEdit &picker = *ui.UTime2; // 15:00:00
    clickField(picker, c.field);
    QTest::keyClicks(&picker, QString::fromLatin1(c.typed));
    EXPECT_EQ(picker.time(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TimePickerTyping,
    ::testing::Values(TypingCase{"hour", 0, "14", QTime(14, 0, 0)},
                      TypingCase{"minute", 3, "30", QTime(15, 30, 0)},
                      TypingCase{"second", 6, "45", QTime(15, 0, 45)},
                      TypingCase{"hour_then_minute", 0, "1430", QTime(14, 30, 0)}),
    [](const ::testing::TestParamInfo<TypingCase> &info) { return info.param.name; });

TEST_F(TimePickerTest, ArrowsAndTheWheelStepTheClickedField)
{
    QTimeEdit &picker = *ui.UTime1; // 09:00:00
    clickField(picker, 3);
    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(picker.time(), QTime(9, 1, 0));
    QTest::keyClick(&picker, Qt::Key_Down);
    QTest::keyClick(&picker, Qt::Key_Down);
    EXPECT_EQ(picker.time(), QTime(9, 59, 0)) << "round within the field";

    const QPoint at = picker.findChild<QLineEdit *>()->mapTo(&picker, fieldCentre(picker, 3));
    QWheelEvent wheel(at, picker.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picker, &wheel);
    EXPECT_EQ(picker.time(), QTime(9, 0, 0));
}

} // namespace
} // namespace velmorant::testing
