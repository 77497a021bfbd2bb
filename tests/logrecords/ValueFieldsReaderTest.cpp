/*
 * Tests ReadValueFields, which reads the time and value labels of one log line into LineValues and
 * may rewrite the stock title from the file name. Plain tests check what carries over between
 * calls: the time stays until a line with '시간:' replaces it, and every value field is zeroed on
 * each call. Parameterised tables then pin one field per case, the four candle prices, the error
 * type and label for bad input, and the title rules.
 */
#include "QtPrinting.h"
#include "ReaderTestLines.h"
#include "logrecords/RecordErrors.h"
#include "readers/PlainReaders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testlines::kValueLine;

namespace {

// Passed as the file name and, in several tests, used as the title's starting value; a rewritten
// title begins with it.
const QString kFileName = u"20240315.log"_s;
const NumberFormat kDotFormat{u'.', u':'};
const NumberFormat kCommaFormat{u',', u':'};

// ja1 and da1 are included because the test below sets them to 7 and 8 and expects ReadValueFields
// alone to clear them.
void expectValueFieldsZero(const LineValues &v)
{
    EXPECT_EQ(v.real_now, 0);
    EXPECT_EQ(v.m1, 0);
    EXPECT_EQ(v.m2, 0);
    EXPECT_EQ(v.s1, 0);
    EXPECT_EQ(v.s2, 0);
    for (const float field : {v.middlevalue, v.newBaesu, v.jnAng, v.meRatio, v.Silmin, v.sunMedo,
                              v.Ang8, v.proRatio, v.tmpReal3, v.ja1, v.da1})
        EXPECT_EQ(field, 0.0f);
}

TEST(ValueFieldsReaderTest, ReadsEveryFieldOfAFullLine)
{
    LineValues v;
    QString title = kFileName;
    // In kValueLine, '강도: 85' gives 8.5 and '실비1분: 45' gives 4.5, each divided by 10. '배수: 1.2
    // 2.5' takes its third piece, 2.5, and '프금액: -250' gives -2.5.
    ReadValueFields(kValueLine, kFileName, title, v, kDotFormat);

    EXPECT_EQ(v.hh, u"09"_s);
    EXPECT_EQ(v.mm, u"15"_s);
    EXPECT_EQ(v.ss, u"30"_s);
    EXPECT_EQ(v.logtime, u"09:15:30"_s);
    EXPECT_EQ(v.real_now, 985);
    EXPECT_EQ(v.m1, 970);
    EXPECT_EQ(v.m2, 975);
    EXPECT_EQ(v.s1, 985);
    EXPECT_EQ(v.s2, 990);
    EXPECT_FLOAT_EQ(v.middlevalue, 990.5f);
    EXPECT_FLOAT_EQ(v.newBaesu, 2.5f);
    EXPECT_FLOAT_EQ(v.jnAng, 8.5f);
    EXPECT_FLOAT_EQ(v.meRatio, 3.2f);
    EXPECT_FLOAT_EQ(v.Silmin, 4.5f);
    EXPECT_FLOAT_EQ(v.sunMedo, 1.8f);
    EXPECT_FLOAT_EQ(v.Ang8, -2.5f);
    EXPECT_FLOAT_EQ(v.proRatio, 2.1f);
    EXPECT_FLOAT_EQ(v.tmpReal3, 3.5f);
    // The line has no '초봉체결금' or '누적카운트' marker, so the title is untouched.
    EXPECT_EQ(title, kFileName);
}

TEST(ValueFieldsReaderTest, DecimalSeparatorIsTheCallersChoice)
{
    QString line = kValueLine;
    // Every point becomes a comma, the fraction in the time stamp included, so each decimal field
    // must be read with kCommaFormat.
    line.replace(u'.', u',');
    LineValues v;
    QString title;
    ReadValueFields(line, kFileName, title, v, kCommaFormat);
    EXPECT_FLOAT_EQ(v.middlevalue, 990.5f);
    EXPECT_FLOAT_EQ(v.newBaesu, 2.5f);
    EXPECT_FLOAT_EQ(v.meRatio, 3.2f);
    EXPECT_FLOAT_EQ(v.proRatio, 2.1f);

    // With a comma separator a point is no decimal separator at all.
    EXPECT_THROW(ReadValueFields(u"x 실제비율: 3.2"_s, kFileName, title, v, kCommaFormat),
                 ConversionError);
}

TEST(ValueFieldsReaderTest, EmptyLineZeroesValuesAndKeepsTheTime)
{
    LineValues v;
    QString title = u"a 종목번호:1 2"_s;
    ReadValueFields(kValueLine, kFileName, title, v, kDotFormat);
    v.ja1 = 7;
    v.da1 = 8;

    // The first read filled every field and the time; this empty line shows that only the time
    // parts and the title survive.
    ReadValueFields(u""_s, kFileName, title, v, kDotFormat);
    expectValueFieldsZero(v);
    EXPECT_EQ(v.hh, u"09"_s);
    EXPECT_EQ(v.mm, u"15"_s);
    EXPECT_EQ(v.ss, u"30"_s);
    EXPECT_EQ(v.logtime, u"09:15:30"_s);
    EXPECT_EQ(title, u"a 종목번호:1 2"_s);
}

TEST(ValueFieldsReaderTest, TimeBeforeTheFirstTimeLabelIsOnlySeparators)
{
    LineValues v;
    QString title;
    ReadValueFields(u"[09:15:30.120] 123456 현재가:985"_s, kFileName, title, v, kDotFormat);
    // No '시간:' label has been seen, so hh, mm and ss are empty and logtime holds only its two
    // colons; the bracketed stamp is not a time label.
    EXPECT_EQ(v.logtime, u"::"_s);
    EXPECT_EQ(v.real_now, 985);
}

TEST(ValueFieldsReaderTest, ShortTimeAtTheLineEndGivesShortTexts)
{
    LineValues v;
    QString title;
    ReadValueFields(u"x 시간:0915"_s, kFileName, title, v, kDotFormat);
    EXPECT_EQ(v.hh, u"09"_s);
    EXPECT_EQ(v.mm, u"15"_s);
    EXPECT_EQ(v.ss, u""_s);
    EXPECT_EQ(v.logtime, u"09:15:"_s);

    // With nothing after '시간:', all three parts become empty rather than keeping '09' and '15'
    // from the line before.
    ReadValueFields(u"x 시간:"_s, kFileName, title, v, kDotFormat);
    EXPECT_EQ(v.logtime, u"::"_s);
}

TEST(ValueFieldsReaderTest, TimeCarriesOverUntilTheNextTimeLabel)
{
    LineValues v;
    QString title;
    ReadValueFields(u"시간:091530"_s, kFileName, title, v, kDotFormat);
    ReadValueFields(u"현재가:1"_s, kFileName, title, v, kDotFormat);
    EXPECT_EQ(v.logtime, u"09:15:30"_s);
    // Only the first '시간:' in a line is read.
    ReadValueFields(u"시간:101112 시간:131415"_s, kFileName, title, v, kDotFormat);
    EXPECT_EQ(v.logtime, u"10:11:12"_s);
}

// One numeric field read from a line that carries only its label.
struct FieldCase
{
    const char *name;
    QString line;
    // A getter per field lets one table cover both the integer price and the float fields. Values
    // widen to double and are compared as floats, so 19.9 matches within float precision.
    double (*field)(const LineValues &);
    double expected;
};

void PrintTo(const FieldCase &c, std::ostream *out)
{
    *out << c.name << ": ";
    PrintTo(c.line, out);
}

double realNow(const LineValues &v)
{
    return double(v.real_now);
}
// 저항: is read leniently: text it cannot convert, such as 'abc', gives 0, and only a label at the
// line end raises RangeError.
double middle(const LineValues &v)
{
    return v.middlevalue;
}
// 배수: takes the third blank-split piece, as ' 1.2 2.5' splits into '', '1.2', '2.5'. Two pieces
// raise RangeError, and an unreadable third piece gives 0.
double baesu(const LineValues &v)
{
    return v.newBaesu;
}
double jnAng(const LineValues &v)
{
    return v.jnAng;
}
double meRatio(const LineValues &v)
{
    return v.meRatio;
}
double silmin(const LineValues &v)
{
    return v.Silmin;
}
double sunMedo(const LineValues &v)
{
    return v.sunMedo;
}
// 프금액: is matched with a blank on both sides, so 'x 프금액:-250' leaves Ang8 at 0.
double ang8(const LineValues &v)
{
    return v.Ang8;
}
double proRatio(const LineValues &v)
{
    return v.proRatio;
}
double tmpReal3(const LineValues &v)
{
    return v.tmpReal3;
}

class ValueFieldTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(ValueFieldTest, ReadsTheField)
{
    const FieldCase &c = GetParam();
    LineValues v;
    QString title;
    ReadValueFields(c.line, kFileName, title, v, kDotFormat);
    EXPECT_FLOAT_EQ(float(c.field(v)), float(c.expected));
}

// '1,234,567' is cut to its first 8 characters, '1,234,56', and cleaned, giving 123456; cleaning
// also drops signs and marks, so '-985' reads 985. Caps are 16 for 강도, 배수, 실제비율 and 호갯율, and 20
// for 실비1분 and 호상비율; the negative values shown pass uncapped. 강도 and 실비1분 are divided by 10 before
// capping, so 200 gives 16 and 199 gives 19.9. A minus anywhere in the 프금액 text makes it negative:
// '2-50' gives -2.5.
INSTANTIATE_TEST_SUITE_P(
    Fields, ValueFieldTest,
    ::testing::Values(
        // "현재가:" reads an 8-character window and cleans it before converting.
        FieldCase{"PriceWindowCutsGroupedDigits", u"x 현재가:1,234,567"_s, realNow, 123456},
        FieldCase{"PriceWithGroupSeparator", u"현재가:12,350 봉"_s, realNow, 12350},
        FieldCase{"PriceLosesItsSign", u"현재가:-985"_s, realNow, 985},
        FieldCase{"PriceLosesMarks", u"현재가:●98%5◆ x"_s, realNow, 985},
        FieldCase{"PriceTrimsControlCharacters", u"현재가:\t985\t x"_s, realNow, 985},
        FieldCase{"PriceAbsent", u"현재가985"_s, realNow, 0},
        // "저항:" is cut at the colon and read leniently.
        FieldCase{"ResistanceNotANumber", u"저항:abc"_s, middle, 0},
        FieldCase{"ResistanceWithTrailingBlank", u"저항:12.5 배수: 1 2"_s, middle, 12.5},
        FieldCase{"ResistanceRunsIntoNextWord", u"저항:850 배수: 1 2"_s, middle, 0},
        FieldCase{"ResistanceCutByLineEnd", u"저항:99"_s, middle, 99},
        // "배수:" reads its third piece leniently and caps it.
        FieldCase{"MultipleNotANumber", u"배수: 1.2 x"_s, baesu, 0},
        FieldCase{"MultipleCapped", u"배수: 1 20"_s, baesu, 16},
        FieldCase{"MultipleNegativeStays", u"배수: 1 -20"_s, baesu, -20},
        // The ratios.
        FieldCase{"StrengthDividedAndCapped", u"x 강도: 200"_s, jnAng, 16},
        FieldCase{"StrengthNeedsLeadingBlank", u"강도: 85"_s, jnAng, 0},
        FieldCase{"StrengthNegativeStays", u"x 강도: -85"_s, jnAng, -8.5},
        FieldCase{"ActualRatioCapped", u"실제비율: 99"_s, meRatio, 16},
        FieldCase{"MinuteRatioCappedAt20", u"실비1분: 250"_s, silmin, 20},
        FieldCase{"MinuteRatioBelowCap", u"실비1분: 199"_s, silmin, 19.9},
        FieldCase{"QuoteRateCapped", u"호갯율: 20"_s, sunMedo, 16},
        FieldCase{"ProgramIncrease", u"프증비율: 2.1"_s, proRatio, 2.1},
        FieldCase{"QuoteRatioCappedAt20", u"호상비율: 25"_s, tmpReal3, 20},
        FieldCase{"QuoteRatioWindowOfFour", u"호상비율: 3.55"_s, tmpReal3, 3.5},
        FieldCase{"FirstOccurrenceOnly", u"실제비율: 3.2 실제비율: 9"_s, meRatio, 3.2},
        // " 프금액: " scaling.
        FieldCase{"Amount50", u"x 프금액: 50"_s, ang8, 5},
        FieldCase{"Amount12", u"x 프금액: 12"_s, ang8, 1.2},
        FieldCase{"Amount10", u"x 프금액: 10"_s, ang8, 10},
        FieldCase{"Amount100", u"x 프금액: 100"_s, ang8, 10},
        FieldCase{"Amount250", u"x 프금액: 250"_s, ang8, 2.5},
        FieldCase{"Amount1500", u"x 프금액: 1500"_s, ang8, 1.5},
        FieldCase{"Amount99999", u"x 프금액: 99999"_s, ang8, 16},
        FieldCase{"AmountNegative", u"x 프금액: -250"_s, ang8, -2.5},
        FieldCase{"AmountMinusAnywhere", u"x 프금액: 2-50"_s, ang8, -2.5},
        FieldCase{"AmountNeedsBothBlanks", u"x 프금액:-250"_s, ang8, 0},
        FieldCase{"AmountSixteen", u"x 프금액: 16"_s, ang8, 1.6}),
    [](const auto &info) { return std::string(info.param.name); });

struct CandleCase
{
    const char *name;
    QString line;
    qint32 m1, m2, s1, s2;
};

void PrintTo(const CandleCase &c, std::ostream *out)
{
    *out << c.name;
}

class CandlePriceTest : public ::testing::TestWithParam<CandleCase>
{
};

TEST_P(CandlePriceTest, ReadsLowOpenCloseHigh)
{
    const CandleCase &c = GetParam();
    LineValues v;
    QString title;
    // The text after '봉가격:' is split at blanks, and piece 1 is split at '/' into the four prices;
    // in '봉가격: 970/975/985/990 x', piece 1 is '970/975/985/990'.
    ReadValueFields(c.line, kFileName, title, v, kDotFormat);
    EXPECT_EQ(v.m1, c.m1);
    EXPECT_EQ(v.m2, c.m2);
    EXPECT_EQ(v.s1, c.s1);
    EXPECT_EQ(v.s2, c.s2);
}

// Parts convert as 32-bit integers that accept '$' and '0x' for hex, so '$10' is 16. No slash, or
// an empty first part, leaves all four at 0 without converting the rest. NoBlankAfterLabel gives 0
// because piece 1 is then 'x'.
INSTANTIATE_TEST_SUITE_P(
    Candles, CandlePriceTest,
    ::testing::Values(CandleCase{"FourParts", u"봉가격: 970/975/985/990 x"_s, 970, 975, 985, 990},
                      CandleCase{"ExtraPartsIgnored", u"봉가격: 1/2/3/4/5"_s, 1, 2, 3, 4},
                      CandleCase{"HexAndSigns", u"봉가격: $10/-1/+2/0x3"_s, 16, -1, 2, 3},
                      CandleCase{"NoSlash", u"봉가격: 970"_s, 0, 0, 0, 0},
                      CandleCase{"EmptyFirstPart", u"봉가격: /975/985/990"_s, 0, 0, 0, 0},
                      CandleCase{"EmptyFirstPartSkipsBadParts", u"봉가격: /x/y"_s, 0, 0, 0, 0},
                      CandleCase{"NoBlankAfterLabel", u"봉가격:970/975/985/990 x"_s, 0, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

enum class Expect { Range, Conversion };

struct ErrorCase
{
    const char *name;
    QString line;
    Expect error;
    QString label; // named in the error's reason
};

void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name << ": ";
    PrintTo(c.line, out);
}

class ValueFieldErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ValueFieldErrorTest, RaisesTheErrorNamingTheLabel)
{
    const ErrorCase &c = GetParam();
    LineValues v;
    QString title = kFileName;
    try {
        ReadValueFields(c.line, kFileName, title, v, kDotFormat);
        FAIL() << "no error";
    } catch (const RangeError &error) {
        EXPECT_EQ(c.error, Expect::Range) << error.what();
        EXPECT_TRUE(error.reason().contains(c.label)) << error.what();
    } catch (const ConversionError &error) {
        EXPECT_EQ(c.error, Expect::Conversion) << error.what();
        EXPECT_TRUE(error.reason().contains(c.label)) << error.what();
    }
}

// The 25 characters after '봉가격:' end ' 1000000/1000000/1000000/', so the fourth part is empty and
// fails conversion. With no blank after the label and nothing following, there is no piece 1.
// 초봉체결금 and 누적카운트 lines need six blank-split pieces, so five raise RangeError.
INSTANTIATE_TEST_SUITE_P(
    Errors, ValueFieldErrorTest,
    ::testing::Values(
        ErrorCase{"PriceBlankAfterLabel", u"현재가: 985"_s, Expect::Conversion, u"현재가:"_s},
        ErrorCase{"PriceAtLineEnd", u"x 현재가:"_s, Expect::Range, u"현재가:"_s},
        ErrorCase{"PriceNotAnInteger", u"현재가:98.5"_s, Expect::Conversion, u"현재가:"_s},
        ErrorCase{"PriceOnlyMarks", u"현재가:--"_s, Expect::Conversion, u"현재가:"_s},
        ErrorCase{"CandleThreeParts", u"봉가격: 970/975/985"_s, Expect::Range, u"봉가격:"_s},
        ErrorCase{"CandleAtLineEndNoPieceOne", u"봉가격:970/975/985/990"_s, Expect::Range,
                  u"봉가격:"_s},
        ErrorCase{"CandleBadPart", u"봉가격: 970/975/98a/990"_s, Expect::Conversion, u"봉가격:"_s},
        ErrorCase{"CandleGroupSeparator", u"봉가격: 9,70/975/985/990"_s, Expect::Conversion,
                  u"봉가격:"_s},
        // The 25-character window cuts long prices, leaving an empty last part.
        ErrorCase{"CandleWindowCutsLastPart", u"봉가격: 1000000/1000000/1000000/1000000"_s,
                  Expect::Conversion, u"봉가격:"_s},
        ErrorCase{"ResistanceAtLineEnd", u"x 저항:"_s, Expect::Range, u"저항:"_s},
        ErrorCase{"MultipleTwoPiecesOnly", u"배수: 1.2"_s, Expect::Range, u"배수:"_s},
        ErrorCase{"StrengthAtLineEnd", u"x 강도:"_s, Expect::Range, u" 강도:"_s},
        ErrorCase{"StrengthNoBlank", u"x 강도:85"_s, Expect::Range, u" 강도:"_s},
        ErrorCase{"StrengthNotANumber", u"x 강도: 8x"_s, Expect::Conversion, u" 강도:"_s},
        ErrorCase{"ActualRatioOutOfRange", u"실제비율: 1e99"_s, Expect::Conversion, u"실제비율:"_s},
        ErrorCase{"MinuteRatioEmptyPiece", u"실비1분:  5"_s, Expect::Conversion, u"실비1분:"_s},
        ErrorCase{"QuoteRateAtLineEnd", u"호갯율:"_s, Expect::Range, u"호갯율:"_s},
        ErrorCase{"AmountAtLineEnd", u"x 프금액: "_s, Expect::Range, u" 프금액: "_s},
        ErrorCase{"AmountNotANumber", u"x 프금액: 1x"_s, Expect::Conversion, u" 프금액: "_s},
        ErrorCase{"AmountOnlyMinus", u"x 프금액: - 5"_s, Expect::Conversion, u" 프금액: "_s},
        ErrorCase{"IncreaseNotANumber", u"프증비율: ab"_s, Expect::Conversion, u"프증비율:"_s},
        ErrorCase{"QuoteRatioNoBlank", u"호상비율:3.5"_s, Expect::Range, u"호상비율:"_s},
        ErrorCase{"TickAmountFivePieces", u"a 005930 초봉체결금 b c"_s, Expect::Range,
                  u"초봉체결금"_s},
        ErrorCase{"RunningCountFivePieces", u"a 005930 누적카운트 b c"_s, Expect::Range,
                  u"누적카운트"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ValueFieldsReaderTest, FirstFailingFieldInStepOrderIsReported)
{
    // The price comes before the strength in the reading order, wherever it stands.
    LineValues v;
    QString title;
    try {
        ReadValueFields(u"x 강도: z 현재가:y"_s, kFileName, title, v, kDotFormat);
        FAIL() << "no error";
    } catch (const ConversionError &error) {
        // Only the price label is checked; the strength's 'z' alone raises a ConversionError
        // naming ' 강도:', as StrengthNotANumber shows.
        EXPECT_TRUE(error.reason().contains(u"현재가:"_s)) << error.what();
    }
}

struct TitleCase
{
    const char *name;
    QString titleBefore;
    QString line;
    QString titleAfter;
};

void PrintTo(const TitleCase &c, std::ostream *out)
{
    *out << c.name;
}

class TitleRuleTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(TitleRuleTest, WritesTheStockTitle)
{
    const TitleCase &c = GetParam();
    LineValues v;
    QString title = c.titleBefore;
    ReadValueFields(c.line, kFileName, title, v, kDotFormat);
    EXPECT_EQ(title, c.titleAfter);
}

// On a 초봉체결금 line the title becomes the file name, ' 종목번호:', piece 1, a blank and piece 5,
// whatever the old title was; '[09:00:01] 005930 초봉체결금 a b 12,345 z' gives 005930 and 12,345. A
// 누적카운트 line does the same, but a title already holding '종목번호' is left alone without reading any
// piece, so the one-piece line raises nothing. With both markers, 초봉체결금 wins, and empty pieces go
// in as empty text.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleRuleTest,
    ::testing::Values(
        TitleCase{"TickAmount", kFileName, u"[09:00:01] 005930 초봉체결금 a b 12,345 z"_s,
                  u"20240315.log 종목번호:005930 12,345"_s},
        TitleCase{"TickAmountRewritesNamedTitle", u"old 종목번호:1 2"_s,
                  u"t 000660 초봉체결금 a b 77"_s, u"20240315.log 종목번호:000660 77"_s},
        TitleCase{"RunningCount", kFileName, u"t 005930 누적카운트 a b 9"_s,
                  u"20240315.log 종목번호:005930 9"_s},
        TitleCase{"RunningCountLeavesNamedTitle", u"x종목번호y"_s, u"누적카운트"_s,
                  u"x종목번호y"_s},
        TitleCase{"BothMarkersTickAmountWins", kFileName, u"t 1 초봉체결금 누적카운트 b 5 6"_s,
                  u"20240315.log 종목번호:1 5"_s},
        TitleCase{"EmptyPiecesCount", kFileName, u"t  초봉체결금   "_s,
                  u"20240315.log 종목번호: "_s},
        TitleCase{"NoMarker", u"keep"_s, kValueLine, u"keep"_s}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
