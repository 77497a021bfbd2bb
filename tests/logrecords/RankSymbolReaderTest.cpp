/*
 * Feeds whole log lines to the rank-and-symbol reader and checks the LineValues it leaves behind.
 * Most tests go through readLine, which runs ReadValueFields first, as a replay does. The error
 * suite calls ReadRankAndSymbolFields alone, so each failure comes from that reader's own labels.
 * The fourteen flag levels are compared as one name-to-level map: a case lists only the flags it
 * expects raised, and every other one must read 0. Parameterised tables cover the 순위 kind words,
 * the 현재기호 and 20봉기호 symbols, the symbol label, ja1, da1 and the errors raised.
 */
#include "QtPrinting.h"
#include "ReaderTestLines.h"
#include "logrecords/RecordErrors.h"
#include "readers/PlainReaders.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testlines::kFullLine;

namespace {

const NumberFormat kDotFormat{u'.', u':'};

// The fourteen flag levels by name, to compare a whole line's flags at once.
using Flags = std::map<std::string, float>;

// Maps are compared with exact float equality, so each expected level must be the same float
// literal the reader sets, such as 15.5f for baehap.
Flags flagsOf(const LineValues &v)
{
    return {{"baehap", v.baehap},     {"silhap", v.silhap},
            {"HoSRatio", v.HoSRatio}, {"HoGetRatio", v.HoGetRatio},
            {"amtRatio", v.amtRatio}, {"Ang5", v.Ang5},
            {"Ang3", v.Ang3},         {"Ang1", v.Ang1},
            {"Ang6", v.Ang6},         {"Ang9", v.Ang9},
            {"Ang2", v.Ang2},         {"Ang10", v.Ang10},
            {"Ang11", v.Ang11},       {"Ang7", v.Ang7}};
}

// All fourteen at 0 except the ones given.
Flags flagsWith(const Flags &set)
{
    Flags flags = flagsOf(LineValues{});
    for (const auto &[name, level] : set)
        flags.at(name) = level;
    return flags;
}

// Both readers in the replay's order, as one line is read.
void readLine(const QString &line, LineValues &v, const NumberFormat &format = kDotFormat)
{
    QString title;
    ReadValueFields(line, u"f.log"_s, title, v, format);
    ReadRankAndSymbolFields(line, v, format);
}

TEST(RankSymbolReaderTest, ReadsEveryFieldOfAFullLine)
{
    LineValues v;
    readLine(kFullLine, v);
    // In kFullLine, '순위:배합 호율 거래' raises baehap, HoSRatio and Ang6, and '현재기호:sj킹소' raises Ang2
    // through its 's'. The candle pieces '썅', '썅량', '썅' raise Ang7, Ang10 and Ang11, the same set
    // CandleRiseAndVolume expects.
    EXPECT_EQ(flagsOf(v), flagsWith({{"baehap", 15.5f},
                                     {"HoSRatio", 14.5f},
                                     {"Ang6", 9.5f},
                                     {"Ang2", 11.7f},
                                     {"Ang10", 11.2f},
                                     {"Ang11", 11.0f},
                                     {"Ang7", 11.9f}}));
    EXPECT_EQ(v.simboljang, u"j킹소"_s);
    EXPECT_FLOAT_EQ(v.ja1, 12.5f);
    EXPECT_FLOAT_EQ(v.da1, 3.25f);
    EXPECT_EQ(v.real_now, 985); // the value fields are untouched by the second reader
}

TEST(RankSymbolReaderTest, LinesWithoutTheLabelsClearEverything)
{
    LineValues v;
    // The full line sets every field first, so the checks below show that each field is reset by a
    // line lacking its label rather than carried over. The second line has a price but none of
    // these labels.
    readLine(kFullLine, v);
    for (const QString &line : {u""_s, u"[09:15:31.000] 123456 현재가:990"_s}) {
        readLine(line, v);
        EXPECT_EQ(flagsOf(v), flagsWith({})) << line.toStdString();
        EXPECT_TRUE(v.simboljang.isEmpty());
        EXPECT_EQ(v.ja1, 0.0f);
        EXPECT_EQ(v.da1, 0.0f);
    }
}

// name becomes the test-name suffix through the lambda that closes the instantiation, so it may
// hold only letters, digits and underscores.
struct FlagCase
{
    const char *name;
    QString line;
    Flags expected;
};

void PrintTo(const FlagCase &c, std::ostream *out)
{
    *out << c.name << ": ";
    PrintTo(c.line, out);
}

class FlagTest : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P(FlagTest, RaisesExactlyTheseFlags)
{
    const FlagCase &c = GetParam();
    LineValues v;
    // For the candle cases only pieces 1 to 3 of the blank-split text after '20봉기호:' count; piece
    // 0, before the first blank, and piece 4 raise nothing.
    readLine(c.line, v);
    EXPECT_EQ(flagsOf(v), flagsWith(c.expected));
}

// With 98 fillers, '주상' ends at the 100th character after '순위:' and is found. One more filler
// pushes '상' to the 101st and the word is missed, which fixes the rank window at 100 characters.
const QString kNinetyEight = QString(98, u'x');

// '순위:' at the line start raises nothing while 'a 순위:' does, and the window runs on past later
// labels, so the '저항' in '저항:5' counts. Symbol letters are case sensitive, an 's' as the 11th
// character after '현재기호:' is outside its window, and a colon ends the symbol text. A 량 in the
// candle list adds Ang10, but its absence never clears an Ang10 set by '현재기호:량'.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagTest,
    ::testing::Values(
        FlagCase{"MixAndVolume", u"a 순위:배합 거래"_s, {{"baehap", 15.5f}, {"Ang6", 9.5f}}},
        FlagCase{"AllTenKinds",
                 u"a 순위:배합실합호율호갯썅승저항프금배간거래주상"_s,
                 {{"baehap", 15.5f},
                  {"silhap", 15.0f},
                  {"HoSRatio", 14.5f},
                  {"HoGetRatio", 14.0f},
                  {"amtRatio", 13.5f},
                  {"Ang5", 13.0f},
                  {"Ang3", 12.2f},
                  {"Ang1", 11.5f},
                  {"Ang6", 9.5f},
                  {"Ang9", 16.0f}}},
        FlagCase{"RankLabelNeedsLeadingBlank", u"순위:배합"_s, {}},
        FlagCase{
            "KindWordInsideTheWindow", u"a 순위:"_s + kNinetyEight + u"주상"_s, {{"Ang9", 16.0f}}},
        FlagCase{"KindWordCutByTheWindow", u"a 순위:"_s + kNinetyEight + u"x주상"_s, {}},
        FlagCase{"KindWordInALaterField", u"a 순위:1 현재기호:x 저항:5"_s, {{"Ang5", 13.0f}}},
        FlagCase{"LowerCaseS", u"현재기호:s"_s, {{"Ang2", 11.7f}}},
        FlagCase{"UpperCaseS", u"현재기호:S"_s, {}},
        FlagCase{"VolumeSymbol", u"현재기호:량"_s, {{"Ang10", 11.2f}}},
        FlagCase{"SymbolBeyondTenCharacters", u"현재기호:0123456789s"_s, {}},
        FlagCase{"ColonEndsSymbolText", u"현재기호:ab:s"_s, {}},
        FlagCase{"CandleRiseOnAllThree", u"20봉기호: 썅 썅 썅"_s, {{"Ang7", 11.9f}}},
        FlagCase{"CandleRiseAndVolume",
                 u"20봉기호: 썅 썅 썅량"_s,
                 {{"Ang7", 11.9f}, {"Ang11", 11.0f}, {"Ang10", 11.2f}}},
        FlagCase{"CandleVolumeInPieceTwo",
                 u"현재기호:sj 20봉기호: a 량 b"_s,
                 {{"Ang2", 11.7f}, {"Ang10", 11.2f}}},
        FlagCase{"CandleVolumeNeverClearsCurrentVolume",
                 u"현재기호:량 20봉기호: a b c"_s,
                 {{"Ang10", 11.2f}}},
        FlagCase{"CandleFallInPieceTwo", u"20봉기호: a 썃 b"_s, {{"Ang11", 11.0f}}},
        FlagCase{"CandlePieceFourNotRead", u"20봉기호: a b c 썃량"_s, {}},
        FlagCase{"CandleBlankBeforeColonPieceIgnored", u"20봉기호:썅썃량 a b c"_s, {}},
        // Each test stops as soon as its answer is known, so piece 1 alone can do.
        FlagCase{"CandleShortCircuitOnPieceOne",
                 u"20봉기호: 량썃"_s,
                 {{"Ang10", 11.2f}, {"Ang11", 11.0f}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each kind word wherever it stands in the rank window, among near misses: first characters
// of kind words followed by other second ones, and second ones without their first.
TEST(RankSymbolReaderTest, FindsEachKindWordAtEveryPlaceInTheWindow)
{
    struct Kind
    {
        QString word;
        std::string flag;
        float level;
    };
    const Kind kinds[] = {{u"배합"_s, "baehap", 15.5f},   {u"실합"_s, "silhap", 15.0f},
                          {u"호율"_s, "HoSRatio", 14.5f}, {u"호갯"_s, "HoGetRatio", 14.0f},
                          {u"썅승"_s, "amtRatio", 13.5f}, {u"저항"_s, "Ang5", 13.0f},
                          {u"프금"_s, "Ang3", 12.2f},     {u"배간"_s, "Ang1", 11.5f},
                          {u"거래"_s, "Ang6", 9.5f},      {u"주상"_s, "Ang9", 16.0f}};
    // Each kind word's first character appears here followed by something other than its second,
    // and 합, 율 and 갯 appear without their first, so none of these may raise a flag.
    const QString nearMisses = u"배x호합실율x갯프x거주"_s;
    for (const Kind &kind : kinds) {
        for (qsizetype offset = 0; offset < 20; ++offset) {
            // offset % 6 puts 0 to 5 near-miss characters before the dots and the word. The
            // longest line, at offset 17, has 36 characters after '순위:', well inside the
            // 100-character window.
            const QString line = u"a 순위:"_s + nearMisses.left(offset % 6) +
                                 QString(offset, u'.') + kind.word + nearMisses;
            LineValues v;
            readLine(line, v);
            EXPECT_EQ(flagsOf(v), flagsWith({{kind.flag, kind.level}})) << line.toStdString();
        }
    }
}

struct SymbolCase
{
    const char *name;
    QString symbols;
    QString simboljang;
};

void PrintTo(const SymbolCase &c, std::ostream *out)
{
    *out << c.name;
}

class SymbolLabelTest : public ::testing::TestWithParam<SymbolCase>
{
};

TEST_P(SymbolLabelTest, BuildsTheLabelInListOrder)
{
    const SymbolCase &c = GetParam();
    LineValues v;
    readLine(u"x 현재기호:"_s + c.symbols, v);
    EXPECT_EQ(v.simboljang, c.simboljang);
}

// The label is built from fixed lists, not in text order. 'jd' and 'dj' both give 'd', '킹j' gives
// 'j킹', a repeat counts once, and '=' is dropped when '탈' is present. The ten-character window may
// reach into the next label without changing the result.
INSTANTIATE_TEST_SUITE_P(
    Symbols, SymbolLabelTest,
    ::testing::Values(SymbolCase{"LastLeadWins", u"jd킹"_s, u"d킹"_s},
                      SymbolCase{"LeadOrderNotTextOrder", u"dj"_s, u"d"_s},
                      SymbolCase{"TrailAfterLead", u"킹j"_s, u"j킹"_s},
                      SymbolCase{"ExitBeatsEqualsInListOrder", u"소킹탈="_s, u"탈킹소"_s},
                      SymbolCase{"RepeatedOnce", u"소소"_s, u"소"_s},
                      SymbolCase{"AllTrailInListOrder", u"산k손송솟작사북백실"_s,
                                 u"실백북사작솟송손k산"_s},
                      SymbolCase{"UpperCaseLettersIgnored", u"JDKS"_s, u""_s},
                      SymbolCase{"LowerCaseK", u"k"_s, u"k"_s},
                      SymbolCase{"EqualsOnly", u"="_s, u"="_s},
                      SymbolCase{"UnlistedSymbolsIgnored", u"s량x9"_s, u""_s},
                      SymbolCase{"EmptySymbolText", u""_s, u""_s},
                      SymbolCase{"NextFieldTakenInButHarmless", u"킹 20봉기호: a b c"_s, u"킹"_s},
                      SymbolCase{"EleventhCharacterNotSeen", u"0123456789킹"_s, u""_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct NumberCase
{
    const char *name;
    QString line;
    float ja1;
    float da1;
};

void PrintTo(const NumberCase &c, std::ostream *out)
{
    *out << c.name;
}

class Ja1Da1Test : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(Ja1Da1Test, ReadsTheNumberWithinTheWindow)
{
    const NumberCase &c = GetParam();
    LineValues v;
    readLine(c.line, v);
    EXPECT_FLOAT_EQ(v.ja1, c.ja1);
    EXPECT_FLOAT_EQ(v.da1, c.da1);
}

// ja1 reads piece 1 of a blank-split window of ten characters after its label, and da1 of seven.
// 'da1: 12345678' leaves ' 123456', so 123456; 'ja1:12 34' splits into '12' and '34', so 34.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Ja1Da1Test,
    ::testing::Values(NumberCase{"Both", u"ja1: 12.5 da1: -3.25"_s, 12.5f, -3.25f},
                      NumberCase{"Da1WindowOfSeven", u"da1: 12345678"_s, 0, 123456},
                      NumberCase{"Ja1WindowOfTen", u"ja1: 12345678901"_s, 123456789.0f, 0},
                      NumberCase{"NumberAfterGluedNumber", u"ja1:12 34"_s, 34, 0},
                      NumberCase{"CaseSensitive", u"JA1: x DA1: y"_s, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Ja1Da1Test, SeparatorIsTheCallersChoice)
{
    LineValues v;
    readLine(u"ja1: 1,5 da1: -0,25"_s, v, NumberFormat{u',', u':'});
    EXPECT_FLOAT_EQ(v.ja1, 1.5f);
    EXPECT_FLOAT_EQ(v.da1, -0.25f);
}

enum class Expect { Range, Conversion };

struct ErrorCase
{
    const char *name;
    QString line;
    Expect error;
    QString label;
};

void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name << ": ";
    PrintTo(c.line, out);
}

class RankSymbolErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(RankSymbolErrorTest, RaisesTheErrorNamingTheLabel)
{
    const ErrorCase &c = GetParam();
    LineValues v;
    try {
        // Only the second reader runs, so every error here comes from its labels. Each case names
        // one expected type and a label that its English reason must contain.
        ReadRankAndSymbolFields(c.line, v, kDotFormat);
        FAIL() << "no error";
    } catch (const RangeError &error) {
        EXPECT_EQ(c.error, Expect::Range) << error.what();
        EXPECT_TRUE(error.reason().contains(c.label)) << error.what();
    } catch (const ConversionError &error) {
        EXPECT_EQ(c.error, Expect::Conversion) << error.what();
        EXPECT_TRUE(error.reason().contains(c.label)) << error.what();
    }
}

// ' 썅 썅' after '20봉기호:' splits into '', '썅', '썅', which has no piece 3, so three blank-separated
// values are needed. '  5' after 'ja1:' splits into '', '', '5', giving an empty piece 1 that
// fails conversion; '12.5' with no blank has no piece 1 at all.
INSTANTIATE_TEST_SUITE_P(
    Errors, RankSymbolErrorTest,
    ::testing::Values(
        ErrorCase{"CandleListAtLineEnd", u"x 20봉기호:"_s, Expect::Range, u"20봉기호:"_s},
        ErrorCase{"CandleListTwoPieces", u"x 20봉기호: 썅 썅"_s, Expect::Range, u"20봉기호:"_s},
        ErrorCase{"CandleListNoBlank", u"x 20봉기호:썅"_s, Expect::Range, u"20봉기호:"_s},
        ErrorCase{"CandleListReachesPieceThree", u"x 20봉기호: a b"_s, Expect::Range,
                  u"20봉기호:"_s},
        ErrorCase{"Ja1AtLineEnd", u"x ja1:"_s, Expect::Range, u"ja1:"_s},
        ErrorCase{"Ja1NoBlankInWindow", u"x ja1:12.5"_s, Expect::Range, u"ja1:"_s},
        ErrorCase{"Ja1EmptyNumber", u"x ja1:  5"_s, Expect::Conversion, u"ja1:"_s},
        ErrorCase{"Ja1WordAfterGluedNumber", u"x ja1:12 ab"_s, Expect::Conversion, u"ja1:"_s},
        ErrorCase{"Da1AtLineEnd", u"x da1:"_s, Expect::Range, u"da1:"_s},
        ErrorCase{"Da1NotANumber", u"x da1: 1.2.3"_s, Expect::Conversion, u"da1:"_s},
        // The 20-candle list is read before ja1, whatever their order in the line.
        ErrorCase{"CandleListBeforeJa1", u"ja1: x 20봉기호:"_s, Expect::Range, u"20봉기호:"_s}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
