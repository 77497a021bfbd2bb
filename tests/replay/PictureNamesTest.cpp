// The picture of a stock is named the same way by the window and the renderer, for every
// code the grouping keeps.
#include "replay/PictureNames.h"

#include "TestLog.h"
#include "replay/HeadlessRun.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::TestLog;

namespace {

struct CodeCase
{
    const char *name;
    QString code;    // as the log line writes it
    QString picture; // of the stock at position 7
};

class StockPictureNameTest : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(StockPictureNameTest, KeepsTheCodeAsTheGroupingKeepsIt)
{
    const TestLog log{{u"[09:10:00.000] "_s + GetParam().code + u" 시간:091000 현재가:100"_s}};
    const StockGrouping grouping = GroupHeadless(LogLinesView::ofAnyLog(log), HeadlessSettings{});
    ASSERT_EQ(grouping.stocks.size(), 1u);
    ASSERT_FALSE(grouping.stocks[0].title.isEmpty()) << "the grouping keeps the code";
    EXPECT_EQ(StockPictureName(7, grouping.stocks[0].title), GetParam().picture);
}

// Codes are tokens that read as 32-bit integers: blanks before them (inside quotes), a
// sign, decimal digits, or hexadecimal digits after "$", "x" or "0x".
INSTANTIATE_TEST_SUITE_P(
    Codes, StockPictureNameTest,
    ::testing::Values(CodeCase{"digits", u"934328"_s, u"007-934328.png"_s},
                      CodeCase{"leading_zeroes", u"000660"_s, u"007-000660.png"_s},
                      CodeCase{"minus", u"-17"_s, u"007--17.png"_s},
                      CodeCase{"plus", u"+17"_s, u"007-+17.png"_s},
                      CodeCase{"dollar_hex", u"$1F"_s, u"007-$1F.png"_s},
                      CodeCase{"x_hex", u"x1f"_s, u"007-x1f.png"_s},
                      CodeCase{"zero_x_hex", u"-0X7FFFFFFF"_s, u"007--0X7FFFFFFF.png"_s},
                      CodeCase{"quoted_with_blanks", u"\"  42\""_s, u"007-  42.png"_s}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return info.param.name; });

TEST(StockPictureName, PositionHasThreeDigitsAtLeast)
{
    EXPECT_EQ(StockPictureName(0, u"111111"), u"000-111111.png"_s);
    EXPECT_EQ(StockPictureName(42, u"111111"), u"042-111111.png"_s);
    EXPECT_EQ(StockPictureName(1234, u"111111"), u"1234-111111.png"_s);
}

TEST(StockPictureName, NoCodeLeadsThePictureOutOfItsFolder)
{
    // Not a code the grouping keeps, but the name stays one path component whatever it gets.
    EXPECT_EQ(StockPictureName(1, u"../a\\b:c"), u"001-.._a_b_c.png"_s);
}

} // namespace

TEST(StockPictureName, StepPictureNamesTheStepAfterTheCode)
{
    // Counted from 1, so the first step is never confused with a stock's own picture.
    EXPECT_EQ(StockPictureName(3, u"005930", 1), u"003-005930-1.png"_s);
    EXPECT_EQ(StockPictureName(3, u"005930", 6021), u"003-005930-6021.png"_s);
    EXPECT_EQ(StockPictureName(3, u"a/b", 2), u"003-a_b-2.png"_s);
}
