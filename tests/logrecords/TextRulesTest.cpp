/*
 * Tests the text helpers the readers build on. LabelWindow cuts a fixed number of characters after
 * a label's first occurrence, and FindLabel must agree with QStringView::indexOf. SplitText and
 * NthPiece split on one separator character, and DelComma and DelCommaInto strip marks from a
 * number. Each helper is driven by a case table; the case names become test names, and
 * FindLabelTest, having none, gets GoogleTest's numbered names.
 */
#include "logrecords/TextRules.h"

#include "QtPrinting.h"
#include "logrecords/RecordErrors.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

struct WindowCase
{
    const char *name;
    QString line;
    QString label;
    qsizetype count;
    std::optional<QString> expected;
};

void PrintTo(const WindowCase &c, std::ostream *out)
{
    *out << c.name;
}

class LabelWindowTest : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(LabelWindowTest, CutsTheCharactersAfterTheFirstOccurrence)
{
    const WindowCase &c = GetParam();
    const auto window = LabelWindow(c.line, c.label, c.count);
    // A missing label must give nullopt, never an empty view, so presence is checked before the
    // text is compared.
    ASSERT_EQ(window.has_value(), c.expected.has_value());
    if (window) {
        EXPECT_EQ(window->toString(), *c.expected);
    }
}

// FullWindow takes 8 characters after '현재가:': '985', a blank and the four characters of '봉가격:'. A
// label's own blanks must match as well, and a count of 0 still gives an empty window rather than
// none.
INSTANTIATE_TEST_SUITE_P(
    Windows, LabelWindowTest,
    ::testing::Values(
        WindowCase{"FullWindow", u"현재가:985 봉가격: 970"_s, u"현재가:"_s, 8, u"985 봉가격:"_s},
        WindowCase{"CutByLineEnd", u"x 저항:99"_s, u"저항:"_s, 5, u"99"_s},
        WindowCase{"LabelEndsLine", u"x 저항:"_s, u"저항:"_s, 5, u""_s},
        WindowCase{"Absent", u"x 저항99"_s, u"저항:"_s, 5, std::nullopt},
        WindowCase{"FirstOccurrenceOnly", u"a:1 a:2"_s, u"a:"_s, 1, u"1"_s},
        WindowCase{"CaseSensitive", u"JA1: 5 ja1: 7"_s, u"ja1:"_s, 2, u" 7"_s},
        WindowCase{"LeadingBlankBelongsToLabel", u"강도: 1 x 강도: 85 "_s, u" 강도:"_s, 4,
                   u" 85 "_s},
        WindowCase{"LeadingBlankMissing", u"강도: 85"_s, u" 강도:"_s, 4, std::nullopt},
        WindowCase{"BlanksOnBothSides", u"프금액:-1 프금액: -250 "_s, u" 프금액: "_s, 5,
                   u"-250 "_s},
        WindowCase{"ZeroCount", u"a:123"_s, u"a:"_s, 0, u""_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct FindCase
{
    QString text;
    QString label;
};

class FindLabelTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindLabelTest, FindsTheFirstOccurrenceLikeAPlainSearch)
{
    const FindCase &c = GetParam();
    // The expected value comes straight from indexOf, so the cases cover overlapping partial
    // matches such as 'aab' in 'aaab', an empty label, an empty text and a label longer than its
    // text.
    EXPECT_EQ(FindLabel(c.text, c.label), QStringView(c.text).indexOf(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Searches, FindLabelTest,
    ::testing::Values(FindCase{u"x 강도: 85"_s, u" 강도:"_s}, FindCase{u"강도: 85"_s, u" 강도:"_s},
                      FindCase{u"  강도강도: 1 강도:"_s, u" 강도:"_s},
                      FindCase{u"x 프금액:1 프금액: 2"_s, u" 프금액: "_s},
                      FindCase{u"프금액: "_s, u" 프금액: "_s}, FindCase{u"aaab"_s, u"aab"_s},
                      FindCase{u"ja1"_s, u"ja1:"_s}, FindCase{u"ja1:"_s, u"ja1:"_s},
                      FindCase{u""_s, u"a"_s}, FindCase{u"   "_s, u"  "_s},
                      FindCase{u"a  "_s, u"  "_s}, FindCase{u"abc"_s, u""_s},
                      FindCase{u"썅량썅"_s, u"량"_s}));

struct SplitCase
{
    const char *name;
    QString text;
    QChar separator;
    std::vector<QString> pieces;
};

void PrintTo(const SplitCase &c, std::ostream *out)
{
    *out << c.name;
}

class SplitTextTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTextTest, KeepsEveryPieceAndFailsPastTheEnd)
{
    const SplitCase &c = GetParam();
    // The SplitPieces object and NthPiece must yield the same pieces. Index size() or -1 makes
    // piece() throw RangeError, while NthPiece reports the same case as nullopt.
    const SplitPieces pieces = SplitText(c.text, c.separator);
    ASSERT_EQ(pieces.size(), qsizetype(c.pieces.size()));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces.piece(i).toString(), c.pieces[size_t(i)]) << "piece " << i;
        const auto nth = NthPiece(c.text, c.separator, i);
        ASSERT_TRUE(nth.has_value()) << "piece " << i;
        EXPECT_EQ(nth->toString(), c.pieces[size_t(i)]) << "piece " << i;
    }
    EXPECT_THROW(pieces.piece(pieces.size()), RangeError);
    EXPECT_THROW(pieces.piece(-1), RangeError);
    EXPECT_FALSE(NthPiece(c.text, c.separator, pieces.size()).has_value());
}

// n separators give n+1 pieces, empty ones included, except that an empty text gives none; ' 85 '
// gives '', '85', ''.
INSTANTIATE_TEST_SUITE_P(
    Splits, SplitTextTest,
    ::testing::Values(
        SplitCase{"EmptyTextHasNoPieces", u""_s, u' ', {}},
        SplitCase{"NoSeparator", u"985"_s, u' ', {u"985"_s}},
        SplitCase{"BlanksAroundValue", u" 85 "_s, u' ', {u""_s, u"85"_s, u""_s}},
        SplitCase{"OnlySeparator", u" "_s, u' ', {u""_s, u""_s}},
        SplitCase{"RunsGiveEmptyPieces", u"a  b"_s, u' ', {u"a"_s, u""_s, u"b"_s}},
        SplitCase{"ColonSeparator", u"현재기호:sj킹:x"_s, u':', {u"현재기호"_s, u"sj킹"_s, u"x"_s}},
        SplitCase{
            "SlashParts", u"970/975/985/990"_s, u'/', {u"970"_s, u"975"_s, u"985"_s, u"990"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SplitTextTest, ManyPiecesBeyondTheInlineCapacity)
{
    QString text;
    // Forty numbers, each followed by a blank, give 41 pieces; the last one is empty because of
    // the trailing blank.
    for (int i = 0; i < 40; ++i)
        text += QString::number(i) + u' ';
    const SplitPieces pieces = SplitText(text, u' ');
    ASSERT_EQ(pieces.size(), 41);
    EXPECT_EQ(pieces.piece(39).toString(), u"39"_s);
    EXPECT_TRUE(pieces.piece(40).isEmpty());
}

struct DelCommaCase
{
    QString text;
    QString expected;
};

class DelCommaTest : public ::testing::TestWithParam<DelCommaCase>
{
};

TEST_P(DelCommaTest, RemovesTheNineCharacters)
{
    const DelCommaCase &c = GetParam();
    EXPECT_EQ(DelComma(c.text), c.expected);
    QVarLengthArray<char16_t, 32> buffer;
    // DelCommaInto writes into a caller's buffer, and both forms must give the same text.
    DelCommaInto(c.text, buffer);
    EXPECT_EQ(QStringView(buffer.constData(), buffer.size()).toString(), c.expected);
}

// The nine removed characters are ',', '+', '-', '%', ':', ';', the blank, '●' and '◆'. A tab, a
// point and letters are kept, so '\t98.5x' comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, DelCommaTest,
    ::testing::Values(DelCommaCase{u"1,234,567"_s, u"1234567"_s}, DelCommaCase{u"-985"_s, u"985"_s},
                      DelCommaCase{u"+1 2%"_s, u"12"_s}, DelCommaCase{u"●9:8;5◆"_s, u"985"_s},
                      DelCommaCase{u",+-%:; ●◆"_s, u""_s}, DelCommaCase{u"\t98.5x"_s, u"\t98.5x"_s},
                      DelCommaCase{u""_s, u""_s}));

} // namespace
