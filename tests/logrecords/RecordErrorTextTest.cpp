// A line's error told in Korean for the window, from the errors the real readers raise; the
// English account for standard error stays as it was.
#include "logrecords/RecordErrorText.h"

#include "QtPrinting.h"
#include "logrecords/RecordErrors.h"
#include "readers/PlainReaders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorant {
namespace {

const NumberFormat kDotFormat{u'.', u':'};

// korean is the whole sentence KoreanReason must give for the window; english is the whole
// reason() text the same error carries.
struct ReasonCase
{
    const char *name;
    QString line;
    QString korean;
    QString english;
};

void PrintTo(const ReasonCase &c, std::ostream *out)
{
    *out << c.name;
}

class KoreanReasonTest : public ::testing::TestWithParam<ReasonCase>
{
};

// Both readers run in the replay's order, so a fault in a value field is reported before the
// second reader is reached; only the ja1 case gets that far.
TEST_P(KoreanReasonTest, NamesTheLabelTheTextAndWhatIsWrong)
{
    const ReasonCase &c = GetParam();
    LineValues values;
    QString title;
    try {
        ReadValueFields(c.line, u"day.log"_s, title, values, kDotFormat);
        ReadRankAndSymbolFields(c.line, values, kDotFormat);
        FAIL() << "no error";
    } catch (const RecordError &error) {
        EXPECT_EQ(KoreanReason(error), c.korean);
        EXPECT_EQ(error.reason(), c.english);
    }
}

// An empty text reads in Korean as a missing value, while the English names the empty string:
// '현재가: 985' yields '' and 'x ja1:' has no piece 1. The English counts pieces from 0 ('no piece
// 3'), whereas the Korean sentence names the same piece as the fourth.
INSTANTIATE_TEST_SUITE_P(
    Errors, KoreanReasonTest,
    ::testing::Values(
        ReasonCase{"price_with_a_blank", u"현재가: 985"_s, u"\"현재가:\" 뒤에 값이 없습니다."_s,
                   u"\"현재가:\": \"\" is not a 64-bit integer"_s},
        ReasonCase{"price_not_an_integer", u"현재가:98.5"_s,
                   u"\"현재가:\" 뒤의 \"98.5\" 은(는) 정수로 읽을 수 없습니다."_s,
                   u"\"현재가:\": \"98.5\" is not a 64-bit integer"_s},
        ReasonCase{"candle_bad_part", u"봉가격: 970/975/98a/990"_s,
                   u"\"봉가격:\" 뒤의 \"98a\" 은(는) 정수로 읽을 수 없습니다."_s,
                   u"\"봉가격:\": \"98a\" is not a 32-bit integer"_s},
        ReasonCase{"candle_three_parts", u"봉가격: 970/975/985"_s,
                   u"\"봉가격:\" 뒤의 \"970/975/985\" 에 4번째 조각이 없습니다."_s,
                   u"\"봉가격:\": no piece 3 in \"970/975/985\""_s},
        ReasonCase{"ratio_out_of_range", u"실제비율: 1e99"_s,
                   u"\"실제비율:\" 뒤의 \"1e99\" 은(는) 읽을 수 있는 범위를 벗어난 수입니다."_s,
                   u"\"실제비율:\": \"1e99\" is out of the 32-bit float range"_s},
        // The label's own blanks are left out of the window's sentence, not of the English.
        ReasonCase{"strength_not_a_number", u"x 강도: 8x"_s,
                   u"\"강도:\" 뒤의 \"8x\" 은(는) 숫자로 읽을 수 없습니다."_s,
                   u"\" 강도:\": \"8x\" is not a decimal number"_s},
        ReasonCase{"ja1_at_the_line_end", u"x ja1:"_s, u"\"ja1:\" 뒤에 값이 없습니다."_s,
                   u"\"ja1:\": no piece 1 in \"\""_s}),
    [](const ::testing::TestParamInfo<ReasonCase> &info) { return info.param.name; });

} // namespace
} // namespace velmorant
