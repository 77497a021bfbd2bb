// The stock-limit spin box: no range limit, and a text that is not an integer reads 0.
#include "app/widgets/SpinEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorant {
namespace {

// Text typed into an emptied editor, and the value the spin box must then report.
struct TypedCase
{
    const char16_t *typed;
    int value;
};

// Prints the typed text in quotes, so a failing case shows which text it was, the empty one
// included.
void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << '"' << QString::fromUtf16(c.typed).toStdString() << '"';
}

class SpinEditText : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(SpinEditText, ReadsTheIntegerOrZero)
{
    SpinEdit spin;
    spin.setValue(5);
    QLineEdit *editor = spin.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Select all, then Backspace, empties the editor, so the typed text replaces the 5 rather than
    // joining it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QString::fromUtf16(GetParam().typed));
    // The value starts at 5, so a 0 here comes from reading the text, not from the old value
    // staying.
    EXPECT_EQ(spin.value(), GetParam().value);
}

// Lone signs, misplaced signs and anything outside the int range read 0. 2147483648 is one past
// the maximum and reads 0 rather than being clamped to the maximum.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpinEditText,
    ::testing::Values(TypedCase{u"42", 42}, TypedCase{u"-7", -7}, TypedCase{u"+8", 8},
                      TypedCase{u"0", 0}, TypedCase{u"", 0}, TypedCase{u"-", 0}, TypedCase{u"+", 0},
                      TypedCase{u"1-2", 0}, TypedCase{u"--3", 0},
                      TypedCase{u"2147483647", std::numeric_limits<int>::max()},
                      TypedCase{u"-2147483648", std::numeric_limits<int>::min()},
                      TypedCase{u"2147483648", 0}, TypedCase{u"99999999999", 0}));

TEST(SpinEdit, LettersAreNotTakenIn)
{
    SpinEdit spin;
    spin.setValue(5);
    QLineEdit *editor = spin.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The cursor goes to the end without selecting, so a taken-in x would give 5x.
    editor->end(false);
    QTest::keyClicks(editor, u"x"_s);
    EXPECT_EQ(editor->text(), u"5"_s);
    EXPECT_EQ(spin.value(), 5);
}

TEST(SpinEdit, NonIntegerTextStillReadsZeroAfterEditingEnds)
{
    SpinEdit spin;
    spin.setValue(5);
    QLineEdit *editor = spin.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u"-"_s);
    // Return ends editing; "-" must still read 0 and not fall back to 5.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(spin.value(), 0);
}

TEST(SpinEdit, HasNoRangeLimit)
{
    SpinEdit spin;
    EXPECT_EQ(spin.minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(spin.maximum(), std::numeric_limits<int>::max());
    spin.setValue(1'000'000'000);
    EXPECT_EQ(spin.value(), 1'000'000'000);
    spin.setValue(-123456);
    EXPECT_EQ(spin.value(), -123456);
    spin.setValue(std::numeric_limits<int>::max());
    // At the maximum, stepUp stays there rather than wrapping to the minimum.
    spin.stepUp();
    EXPECT_EQ(spin.value(), std::numeric_limits<int>::max());
}

} // namespace
} // namespace velmorant
