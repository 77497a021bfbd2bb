// Where in a line the search's matches lie, and why an expression is refused, in Korean.
#include "daylog/DayLineMatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace velmorant {
// Lets gtest print spans as {start, length} in failure messages; being in the same namespace as
// DayMatchSpan, it is found by argument-dependent lookup.
void PrintTo(const DayMatchSpan &span, std::ostream *os)
{
    *os << "{" << span.start << ", " << span.length << "}";
}
} // namespace velmorant

namespace {

// Expected spans are a start and a length in UTF-16 code units of the line.
struct SpanCase
{
    const char *name;
    const char16_t *query;
    bool regularExpression;
    Qt::CaseSensitivity cs;
    const char16_t *line;
    QList<DayMatchSpan> spans;
};

void PrintTo(const SpanCase &c, std::ostream *os)
{
    *os << c.name;
}

class MatchSpans : public ::testing::TestWithParam<SpanCase>
{
};

TEST_P(MatchSpans, LieWhereTheMatchesAre)
{
    const SpanCase &c = GetParam();
    const DayLineMatcher matcher(
        DaySearchQuery{QString::fromUtf16(c.query), c.regularExpression, c.cs});
    const QString line = QString::fromUtf16(c.line);
    EXPECT_EQ(matcher.spans(line), c.spans);
    // matches is expected true exactly when there are spans, apart from EmptyMatches, whose
    // expression matches without marking characters.
    EXPECT_EQ(matcher.matches(line), !c.spans.isEmpty() || c.name == std::string("EmptyMatches"));
}

// In "지연:12MS 1ms" the characters before "MS" are 지, 연, :, 1 and 2, so it starts at 5; after the
// space at 7 and the 1 at 8, "ms" starts at 9.
INSTANTIATE_TEST_SUITE_P(
    Lines, MatchSpans,
    ::testing::Values(
        SpanCase{"TextInEitherCase",
                 u"ms",
                 false,
                 Qt::CaseInsensitive,
                 u"지연:12MS 1ms",
                 {{5, 2}, {9, 2}}},
        SpanCase{"TextInItsCase", u"ms", false, Qt::CaseSensitive, u"지연:12MS 1ms", {{9, 2}}},
        SpanCase{"NoOverlaps", u"aa", false, Qt::CaseSensitive, u"aaaa", {{0, 2}, {2, 2}}},
        SpanCase{"KoreanWord",
                 u"체결",
                 false,
                 Qt::CaseInsensitive,
                 u"체결 종목 체결가",
                 {{0, 2}, {6, 2}}},
        SpanCase{"Expression", u"[0-9]+", true, Qt::CaseSensitive, u"a12b345", {{1, 2}, {4, 3}}},
        SpanCase{"ExpressionIgnoringCase",
                 u"da1: -?[0-9.]+",
                 true,
                 Qt::CaseInsensitive,
                 u"ja1: 0.1 DA1: -0.25",
                 {{9, 10}}},
        // An expression that matches no characters matches the line, but marks nothing.
        SpanCase{"EmptyMatches", u"x*", true, Qt::CaseSensitive, u"abc", {}},
        SpanCase{"EmptyText", u"", false, Qt::CaseInsensitive, u"abc", {}}),
    [](const ::testing::TestParamInfo<SpanCase> &info) { return info.param.name; });

struct ErrorCase
{
    const char16_t *pattern;
    const char16_t *place;
};

TEST(DayLineMatcher, ABadExpressionSaysWhereInKorean)
{
    // Without Qt's Korean translation the reason is a sentence of its own; with it, Qt's.
    const ErrorCase cases[] = {
        {u"(체결", u"식의 끝"}, {u"a{2,1}b", u"6번째 글자"}, {u"[z-a]", u"4번째 글자"}};
    for (const ErrorCase &c : cases) {
        // The second field set to true makes the query an expression; the line checked contains
        // both patterns, yet an invalid matcher never matches.
        const DayLineMatcher matcher(DaySearchQuery{QString::fromUtf16(c.pattern), true});
        EXPECT_FALSE(matcher.isValid());
        EXPECT_FALSE(matcher.matches(u"(체결 a{2,1}b"));
        EXPECT_EQ(matcher.errorText(),
                  u"정규식 오류 (%1): 식을 읽을 수 없습니다"_s.arg(QString::fromUtf16(c.place)));
    }

    // Qt's own Korean qtbase translation comes from its translations path; the test stops if it is
    // not installed. It is installed only while the matcher is built, and the text is still
    // translated after removal, so it is fixed at construction.
    QTranslator korean;
    ASSERT_TRUE(korean.load(QLocale(QLocale::Korean, QLocale::SouthKorea), u"qtbase"_s, u"_"_s,
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&korean);
    const DayLineMatcher matcher(DaySearchQuery{u"(체결"_s, true});
    QCoreApplication::removeTranslator(&korean);
    EXPECT_EQ(matcher.errorText(), u"정규식 오류 (식의 끝): 닫는 괄호가 없음"_s);
}

TEST(DayLineMatcher, PlainTextNeverFails)
{
    // The same unbalanced parenthesis taken as plain text is valid and matches literally.
    const DayLineMatcher matcher(DaySearchQuery{u"(체결"_s, false});
    EXPECT_TRUE(matcher.isValid());
    EXPECT_TRUE(matcher.errorText().isEmpty());
    EXPECT_TRUE(matcher.matches(u"주문 (체결"));
}

} // namespace
