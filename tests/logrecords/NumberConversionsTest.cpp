/*
 * Checks the number conversions in pairs: each Try form must give the expected value or no value
 * at all, and its throwing form must give that same value or raise ConversionError. The integer
 * cases cover decimal and hexadecimal text ($, x, X, 0x or 0X after an optional sign), the exact
 * 32- and 64-bit bounds, and text refused for stray blanks, tabs, separators, full-width digits or
 * a bare prefix. The decimal cases use the caller's separator, exponents, underflow to zero and
 * overflow. A last test checks that the error reason quotes the refused text.
 */
#include "logrecords/NumberConversions.h"

#include "QtPrinting.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/TextRules.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// One template serves both widths; an empty expected means the text must be refused.
template <typename Int> struct IntegerCase
{
    QString text;
    std::optional<Int> expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to show the input text when a
// case fails.
template <typename Int> void PrintTo(const IntegerCase<Int> &c, std::ostream *out)
{
    PrintTo(c.text, out);
}

using Int32Case = IntegerCase<qint32>;
using Int64Case = IntegerCase<qint64>;

class Int32ConversionTest : public ::testing::TestWithParam<Int32Case>
{
};

TEST_P(Int32ConversionTest, ConvertsOrRefuses)
{
    const Int32Case &c = GetParam();
    // Both forms are judged from one expectation: a value means ParseInt32 must return it too, and
    // no value means ParseInt32 must throw, so the two cannot drift apart.
    EXPECT_EQ(TryParseInt32(c.text), c.expected);
    if (c.expected)
        EXPECT_EQ(ParseInt32(c.text), *c.expected);
    else
        EXPECT_THROW(ParseInt32(c.text), ConversionError);
}

constexpr qint32 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint32 kMax32 = std::numeric_limits<qint32>::max();

// Blanks are accepted only in front ("   42" gives 42, "12 " is refused), and a tab is not a blank
// here. The sign comes before the prefix and counts in the range check: "$80000000" is 2147483648
// and refused, while "-$80000000" reaches exactly kMin32.
INSTANTIATE_TEST_SUITE_P(
    Texts, Int32ConversionTest,
    ::testing::Values(
        // decimal
        Int32Case{u"0"_s, 0}, Int32Case{u"970"_s, 970}, Int32Case{u"   42"_s, 42},
        Int32Case{u"+7"_s, 7}, Int32Case{u"-7"_s, -7}, Int32Case{u"-0"_s, 0},
        Int32Case{u"0000000000000000000123"_s, 123}, Int32Case{u"2147483647"_s, kMax32},
        Int32Case{u"-2147483648"_s, kMin32}, Int32Case{u"2147483648"_s, std::nullopt},
        Int32Case{u"-2147483649"_s, std::nullopt},
        Int32Case{u"99999999999999999999"_s, std::nullopt},
        // hexadecimal, with the sign in front of the prefix
        Int32Case{u"$1F"_s, 31}, Int32Case{u"x1f"_s, 31}, Int32Case{u"X1F"_s, 31},
        Int32Case{u"0x10"_s, 16}, Int32Case{u"0X10"_s, 16}, Int32Case{u" -$1F"_s, -31},
        Int32Case{u"-0x10"_s, -16}, Int32Case{u"+$a"_s, 10}, Int32Case{u"$7FFFFFFF"_s, kMax32},
        Int32Case{u"$80000000"_s, std::nullopt}, Int32Case{u"-$80000000"_s, kMin32},
        Int32Case{u"$FFFFFFFF"_s, std::nullopt},
        // refused
        Int32Case{u""_s, std::nullopt}, Int32Case{u"  "_s, std::nullopt},
        Int32Case{u"+"_s, std::nullopt}, Int32Case{u"-"_s, std::nullopt},
        Int32Case{u"12 "_s, std::nullopt}, Int32Case{u"1 2"_s, std::nullopt},
        Int32Case{u"- 1"_s, std::nullopt}, Int32Case{u"+-1"_s, std::nullopt},
        Int32Case{u"1,234"_s, std::nullopt}, Int32Case{u"1.0"_s, std::nullopt},
        Int32Case{u"\t1"_s, std::nullopt}, Int32Case{u"１２"_s, std::nullopt},
        Int32Case{u"$"_s, std::nullopt}, Int32Case{u"0x"_s, std::nullopt},
        Int32Case{u"x"_s, std::nullopt}, Int32Case{u"$G"_s, std::nullopt},
        Int32Case{u"$-1"_s, std::nullopt}, Int32Case{u"0x$1"_s, std::nullopt},
        Int32Case{u"00x1"_s, std::nullopt}, Int32Case{u"1F"_s, std::nullopt}));

class Int64ConversionTest : public ::testing::TestWithParam<Int64Case>
{
};

TEST_P(Int64ConversionTest, ConvertsOrRefuses)
{
    const Int64Case &c = GetParam();
    // The same pairing as the 32-bit test, for ParseInt64 and TryParseInt64.
    EXPECT_EQ(TryParseInt64(c.text), c.expected);
    if (c.expected)
        EXPECT_EQ(ParseInt64(c.text), *c.expected);
    else
        EXPECT_THROW(ParseInt64(c.text), ConversionError);
}

// "2147483648", one past the 32-bit maximum and refused above, is accepted at this width.
INSTANTIATE_TEST_SUITE_P(
    Texts, Int64ConversionTest,
    ::testing::Values(Int64Case{u"123456"_s, 123456}, Int64Case{u"2147483648"_s, 2147483648LL},
                      Int64Case{u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
                      Int64Case{u"-9223372036854775808"_s, std::numeric_limits<qint64>::min()},
                      Int64Case{u"9223372036854775808"_s, std::nullopt},
                      Int64Case{u"$7FFFFFFFFFFFFFFF"_s, std::numeric_limits<qint64>::max()},
                      Int64Case{u"-$8000000000000000"_s, std::numeric_limits<qint64>::min()},
                      Int64Case{u"$8000000000000000"_s, std::nullopt},
                      Int64Case{u""_s, std::nullopt}, Int64Case{u"12a"_s, std::nullopt}));

struct DecimalCase
{
    QString text;
    // The character read as the decimal point; the other sign is refused, so "1.5" fails with ','
    // and "1,5" fails with '.'.
    QChar separator;
    // Nothing: the text is not a decimal number at all.
    std::optional<float> expected;
};

void PrintTo(const DecimalCase &c, std::ostream *out)
{
    // The separator goes into the printed name because the same text can pass or fail depending on
    // it.
    PrintTo(c.text, out);
    *out << " with separator '" << char(c.separator.toLatin1()) << "'";
}

class DecimalConversionTest : public ::testing::TestWithParam<DecimalCase>
{
};

TEST_P(DecimalConversionTest, ConvertsOrRefuses)
{
    const DecimalCase &c = GetParam();
    // The same pairing as the integer tests, for the float conversion.
    EXPECT_EQ(TryParseDecimal(c.text, c.separator), c.expected);
    if (c.expected)
        EXPECT_EQ(ParseDecimal(c.text, c.separator), *c.expected);
    else
        EXPECT_THROW(ParseDecimal(c.text, c.separator), ConversionError);
}

// Unlike the integer cases, blanks are allowed on both sides of a decimal. Tiny values such as
// "1e-50" become 0 rather than being refused, and so does "0e999999999999", since zero times any
// power is zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalConversionTest,
    ::testing::Values(
        DecimalCase{u"1"_s, u'.', 1.0f}, DecimalCase{u"2.5"_s, u'.', 2.5f},
        DecimalCase{u"0.1"_s, u'.', 0.1f}, DecimalCase{u"12.2"_s, u'.', 12.2f},
        DecimalCase{u"  2.5  "_s, u'.', 2.5f}, DecimalCase{u"-2.5"_s, u'.', -2.5f},
        DecimalCase{u"+2.5"_s, u'.', 2.5f}, DecimalCase{u".5"_s, u'.', 0.5f},
        DecimalCase{u"-.5"_s, u'.', -0.5f}, DecimalCase{u"5."_s, u'.', 5.0f},
        DecimalCase{u"1e3"_s, u'.', 1000.0f}, DecimalCase{u"1E-2"_s, u'.', 0.01f},
        DecimalCase{u"1.5e+2 "_s, u'.', 150.0f}, DecimalCase{u" -0.5e1"_s, u'.', -5.0f},
        DecimalCase{u"0000.000"_s, u'.', 0.0f}, DecimalCase{u"3.4e38"_s, u'.', 3.4e38f},
        DecimalCase{u"0.00000000000000000000000000000000000000000000000001"_s, u'.', 0.0f},
        DecimalCase{u"1e-50"_s, u'.', 0.0f}, DecimalCase{u"0e999999999999"_s, u'.', 0.0f},
        // the separator is the caller's
        DecimalCase{u"1,5"_s, u',', 1.5f}, DecimalCase{u" -0,25e1 "_s, u',', -2.5f},
        DecimalCase{u"1.5"_s, u',', std::nullopt}, DecimalCase{u"1,5"_s, u'.', std::nullopt},
        // refused
        DecimalCase{u""_s, u'.', std::nullopt}, DecimalCase{u"   "_s, u'.', std::nullopt},
        DecimalCase{u"."_s, u'.', std::nullopt}, DecimalCase{u"-"_s, u'.', std::nullopt},
        DecimalCase{u"-."_s, u'.', std::nullopt}, DecimalCase{u"e5"_s, u'.', std::nullopt},
        DecimalCase{u".e5"_s, u'.', std::nullopt}, DecimalCase{u"1e"_s, u'.', std::nullopt},
        DecimalCase{u"1e+"_s, u'.', std::nullopt}, DecimalCase{u"1..2"_s, u'.', std::nullopt},
        DecimalCase{u"1.2.3"_s, u'.', std::nullopt}, DecimalCase{u"1 2"_s, u'.', std::nullopt},
        DecimalCase{u"- 1"_s, u'.', std::nullopt}, DecimalCase{u"1,000"_s, u'.', std::nullopt},
        DecimalCase{u"abc"_s, u'.', std::nullopt}, DecimalCase{u"inf"_s, u'.', std::nullopt},
        DecimalCase{u"nan"_s, u'.', std::nullopt}, DecimalCase{u"0x10"_s, u'.', std::nullopt},
        DecimalCase{u"\t1"_s, u'.', std::nullopt}, DecimalCase{u"85 배"_s, u'.', std::nullopt},
        DecimalCase{u"１"_s, u'.', std::nullopt}, DecimalCase{u"1e5.0"_s, u'.', std::nullopt}));

class DecimalOutOfRangeTest : public ::testing::TestWithParam<QString>
{
};

TEST_P(DecimalOutOfRangeTest, IsAConversionErrorOrNoValue)
{
    // Text that is well formed but too large for a float counts as a ConversionError, just as
    // malformed text does.
    EXPECT_THROW(ParseDecimal(GetParam(), u'.'), ConversionError);
    EXPECT_EQ(TryParseDecimal(GetParam(), u'.'), std::nullopt);
}

// "3.5e38" is just past the largest finite float, about 3.4028e38, while "3.4e38" above still
// fits; "0.001e42" scales to 1e39 and is refused.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalOutOfRangeTest,
                         ::testing::Values(u"1e39"_s, u"-1e39"_s, u"3.5e38"_s,
                                           u"1000000000000000000000000000000000000000"_s,
                                           u"0.001e42"_s, u"1e999999999999999"_s));

TEST(DecimalConversionTest, ErrorTextNamesTheRefusedText)
{
    try {
        ParseDecimal(u"12x"_s, u'.');
        // Reached only if ParseDecimal returned instead of throwing.
        FAIL() << "no error";
    } catch (const ConversionError &error) {
        // The reason must hold the text in double quotes; what() is streamed so a failure shows
        // the whole message.
        EXPECT_TRUE(error.reason().contains(u"\"12x\""_s)) << error.what();
    }
}

} // namespace
