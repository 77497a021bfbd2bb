/*
 * Tests CutTokens and TrimBlanks. CutTokens cuts a line into tokens at runs of blanks and control
 * characters, excepting codes 0 and 127. Double quotes group blanks into one token, and a doubled
 * quote inside stands for one quote. TrimBlanks strips codes 0 to 32 from both ends.
 */
#include "logrecords/Tokens.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using velmorant::CutTokens;
using velmorant::TrimBlanks;

namespace {

struct TokenCase
{
    QString text;
    QStringList tokens;
};

void PrintTo(const TokenCase &c, std::ostream *os)
{
    *os << '"' << c.text.toStdString() << '"';
}

class TokensTest : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(TokensTest, CutsAtBlankRunsAndUnquotes)
{
    EXPECT_EQ(CutTokens(GetParam().text), GetParam().tokens);
}

// A closing quote ends the token even with no blank after it, so '"a"b c' gives a, b and c; an
// unclosed quote runs to the line end.
INSTANTIATE_TEST_SUITE_P(
    Texts, TokensTest,
    ::testing::Values(
        TokenCase{u""_s, {}}, TokenCase{u" \t\r\n "_s, {}},
        TokenCase{u"[09:15:30.120] 005930 시간:091530"_s,
                  {u"[09:15:30.120]"_s, u"005930"_s, u"시간:091530"_s}},
        // Control characters separate like blanks; leading and trailing runs give nothing.
        TokenCase{u"\x01"
                  "a\x1F\x1F"
                  "b \x7F"_s,
                  {u"a"_s, u"b"_s, u"\x7F"_s}},
        // Code point 0 is not among the separators.
        TokenCase{QString::fromUtf16(u"a\0b c", 5), {QString::fromUtf16(u"a\0b", 3), u"c"_s}},
        TokenCase{u"005930,000660"_s, {u"005930,000660"_s}},
        TokenCase{u"\"005930 000660\" x"_s, {u"005930 000660"_s, u"x"_s}},
        TokenCase{u"\"say \"\"hi\"\"\" next"_s, {u"say \"hi\""_s, u"next"_s}},
        TokenCase{u"\"\" b"_s, {u""_s, u"b"_s}}, TokenCase{u"\"open quote"_s, {u"open quote"_s}},
        TokenCase{u"\"a\"b c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        // A quote inside an unquoted token is an ordinary character.
        TokenCase{u"ab\"c d\""_s, {u"ab\"c"_s, u"d\""_s}}));

TEST(TrimBlanks, RemovesCodesUpTo32AtBothEnds)
{
    EXPECT_EQ(TrimBlanks(u" \t005930 000660\r\n"), u"005930 000660");
    EXPECT_EQ(TrimBlanks(u"   "), u"");
    // CutTokens keeps code 0 inside a token, but TrimBlanks strips it at the ends.
    EXPECT_EQ(TrimBlanks(QStringView(u"\0x\0", 3)), u"x");
}

} // namespace
