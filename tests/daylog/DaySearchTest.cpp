// The search of a whole day finds exactly the lines a plain scan of the decoded lines finds,
// in CP949, UTF-8 and UTF-16 days alike; stops when told; and goes on over lines a day gains.
#include "daylog/DaySearch.h"

#include "genlog/DayLogGenerator.h"
#include "platform/Cp949Encoder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

using Lines = std::vector<qsizetype>;

// The lines that match, by the plain meaning of the query: each decoded line on its own.
Lines plainScan(const DayLogText &day, const DaySearchQuery &query, qsizetype from = 0,
                qsizetype to = -1)
{
    if (to < 0)
        to = day.lineCount();
    const QRegularExpression expression(query.text, query.caseSensitivity == Qt::CaseInsensitive
                                                        ? QRegularExpression::CaseInsensitiveOption
                                                        : QRegularExpression::NoPatternOption);
    Lines lines;
    for (qsizetype i = from; i < to; ++i) {
        const QStringView line = day.line(i);
        const bool match = query.regularExpression
                               ? expression.match(line).hasMatch()
                               : line.contains(query.text, query.caseSensitivity);
        if (match)
            lines.push_back(i);
    }
    return lines;
}

// Collects what a search delivers.
struct Results
{
    explicit Results(DaySearch &search)
    {
        QObject::connect(&search, &DaySearch::found, &search, [this](const QList<qsizetype> &in) {
            lines.insert(lines.end(), in.begin(), in.end());
            ++batches;
        });
        QObject::connect(&search, &DaySearch::finished, &search, [this] { ++finished; });
    }

    Lines lines;
    int batches = 0;
    int finished = 0;
};

// Runs the event loop until the search has told it is done.
void waitUntilFinished(DaySearch &search, const Results &results, int finishedBefore = 0)
{
    QEventLoop loop;
    QObject::connect(&search, &DaySearch::finished, &loop, &QEventLoop::quit);
    if (results.finished == finishedBefore)
        loop.exec();
}

Lines searchAll(const DayLogText &day, const DaySearchQuery &query)
{
    DaySearch search;
    Results results(search);
    EXPECT_TRUE(search.start(day, query, 0, day.lineCount()));
    waitUntilFinished(search, results);
    EXPECT_EQ(results.finished, 1);
    EXPECT_FALSE(search.isRunning());
    return results.lines;
}

QByteArray generatedBytes(GeneratedEncoding encoding, qsizetype lines, quint64 seed = 21)
{
    GeneratorOptions options;
    options.seed = seed;
    options.stocks = 40;
    options.lines = lines;
    options.encoding = encoding;
    return GenerateDayLog(options);
}

// ---- The same lines as a plain scan, for every kind of query and day

struct QueryCase
{
    const char *name;
    const char16_t *text;
    bool regularExpression;
    Qt::CaseSensitivity cs;
};

void PrintTo(const QueryCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr auto CI = Qt::CaseInsensitive;
constexpr auto CS = Qt::CaseSensitive;

const QueryCase QueryCases[] = {
    {"AsciiLiteral", u"da1: -0.1", false, CS},
    {"AsciiLiteralOtherCase", u"DA1: -0.1", false, CI},
    {"AsciiLiteralOtherCaseSensitive", u"DA1: -0.1", false, CS},
    {"KoreanWord", u"체결", false, CI},
    {"KoreanWords", u"썅량", false, CI},
    {"KoreanAndFoldedLetter", u"현재기호:S", false, CI},
    {"KoreanAndLetterCaseSensitive", u"현재기호:S", false, CS},
    {"FoldedLettersOfANotice", u"0MS", false, CI},
    {"LetterAlone", u"j", false, CI},
    {"NoLineHoldsIt", u"없는말", false, CI},
    {"NoCp949Form", u"😀", false, CI},
    {"LabelAndTwoDigits", u"실비1분: [0-9][0-9]", true, CI},
    {"ExpressionIgnoringCase", u"JA1: -0\\.[0-9]{3} DA1", true, CI},
    {"ExpressionCaseSensitive", u"JA1: -0\\.[0-9]{3} DA1", true, CS},
    {"KoreanClass", u"[썅량]{2}", true, CI},
    {"Alternatives", u"체결|경고", true, CI},
    {"OptionalGroup", u"(주문)?전송 종목:0", true, CI},
    {"NoPlainTextPromised", u"[0-9]{5}원?$", true, CI},
    {"AnchoredAtTheStart", u"^\\[09:0[0-4]", true, CI},
    {"EscapedSigns", u"\\[1[0-2]:\\d\\d:\\d\\d\\.\\d+\\] 체결", true, CI},
    {"QuantifiedLetters", u"s{2}|ms", true, CI},
    // Matches start where the plain text does: lines are tried from its first place on.
    {"StartsWithText", u"체결가:[0-9,]+ 주문번호:[0-9]{4}1", true, CI},
    {"StartsWithTextAndLooksBehind", u"종목:[0-9]{5}(?<=주문전송 종목:\\d{5})", true, CI},
    {"StartsWithTextAndWordEdge", u"ms\\b", true, CI},
};

struct EncodingCase
{
    const char *name;
    GeneratedEncoding encoding;
    DayLogText::Storage storage;
};

class SearchMatchesPlainScan : public ::testing::TestWithParam<std::tuple<EncodingCase, QueryCase>>
{
protected:
    static const DayLogText &day(const EncodingCase &encoding)
    {
        // Twelve thousand lines (about 3 MB): the workers take the day in several pieces.
        static std::map<int, DayLogText> days;
        auto found = days.find(static_cast<int>(encoding.encoding));
        if (found == days.end())
            found = days.emplace(static_cast<int>(encoding.encoding),
                                 DayLogText::fromBytes(generatedBytes(encoding.encoding, 12000)))
                        .first;
        return found->second;
    }
};

TEST_P(SearchMatchesPlainScan, SameLinesInFileOrder)
{
    const auto &[encoding, queryCase] = GetParam();
    const DayLogText &log = day(encoding);
    ASSERT_EQ(log.storage(), encoding.storage);
    const DaySearchQuery query{QString::fromUtf16(queryCase.text), queryCase.regularExpression,
                               queryCase.cs};
    const Lines expected = plainScan(log, query);
    EXPECT_EQ(searchAll(log, query), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SearchMatchesPlainScan,
    ::testing::Combine(::testing::Values(EncodingCase{"Cp949", GeneratedEncoding::Cp949,
                                                      DayLogText::Storage::Cp949Bytes},
                                         EncodingCase{"Utf8", GeneratedEncoding::Utf8,
                                                      DayLogText::Storage::Utf8Bytes},
                                         EncodingCase{"Utf16", GeneratedEncoding::Utf16LeBom,
                                                      DayLogText::Storage::Decoded}),
                       ::testing::ValuesIn(QueryCases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(DaySearch, TheQueriesFindLinesAndMissOthers)
{
    // The table above compares with a plain scan; here the scan itself is seen to find something
    // for the queries meant to, so that an agreement on nothing proves little only where meant.
    const DayLogText log = DayLogText::fromBytes(generatedBytes(GeneratedEncoding::Utf8, 12000));
    for (const QueryCase &c : QueryCases) {
        const DaySearchQuery query{QString::fromUtf16(c.text), c.regularExpression, c.cs};
        const std::size_t found = plainScan(log, query).size();
        const bool none = std::string(c.name) == "NoLineHoldsIt" ||
                          std::string(c.name) == "NoCp949Form" ||
                          std::string(c.name) == "AsciiLiteralOtherCaseSensitive" ||
                          std::string(c.name) == "ExpressionCaseSensitive";
        if (none)
            EXPECT_EQ(found, 0u) << c.name;
        else
            EXPECT_GT(found, 0u) << c.name;
        EXPECT_LT(found, static_cast<std::size_t>(log.lineCount())) << c.name;
    }
}

// ---- Characters as the encodings write them

QByteArray cp949(const QString &text)
{
    static Cp949Encoder encoder;
    const std::optional<std::string> bytes = encoder.encode(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

TEST(DaySearch, Cp949BytesAcrossACharacterBoundaryAreNoMatch)
{
    // 갂 is 81 41, so «갂BC» holds the bytes of «ABC» from its second byte on; 같 is B0 B0 and
    // 、 is A1 A2, so «같、» holds the bytes of 가 (B0 A1) across the two characters.
    const QByteArray bytes = "\x81\x41"
                             "BC\r\n"
                             "ABC\r\n"
                             "\xB0\xB0\xA1\xA2\r\n"
                             "\xB0\xA1\r\n"_ba;
    const DayLogText log = DayLogText::fromBytes(QByteArray(bytes));
    ASSERT_EQ(log.storage(), DayLogText::Storage::Cp949Bytes);
    ASSERT_EQ(log.line(0), u"갂BC"_s);
    ASSERT_EQ(log.line(2), u"같、"_s);
    ASSERT_EQ(log.line(3), u"가"_s);
    const struct
    {
        QString text;
        Qt::CaseSensitivity cs;
        Lines lines;
    } cases[] = {
        {u"ABC"_s, CS, {1}},   {u"abc"_s, CI, {1}}, {u"a"_s, CI, {1}},
        {u"BC"_s, CS, {0, 1}}, {u"가"_s, CS, {3}},  {u"갂"_s, CS, {0}},
    };
    for (const auto &c : cases) {
        const DaySearchQuery query{c.text, false, c.cs};
        EXPECT_EQ(plainScan(log, query), c.lines) << c.text.toStdString();
        EXPECT_EQ(searchAll(log, query), c.lines) << c.text.toStdString();
        // The same through a regular expression's plain text.
        const DaySearchQuery expression{c.text + u"$"_s, true, c.cs};
        EXPECT_EQ(searchAll(log, expression), plainScan(log, expression)) << c.text.toStdString();
    }
}

TEST(DaySearch, IgnoringCaseMatchesEveryFormOfALetter)
{
    // Letters beyond ASCII, and characters that stand for ASCII letters when case is ignored:
    // the Kelvin sign (k) and the long s (s).
    const QStringList lines = {
        u"온도 300\u212A 정상"_s,
        u"\u017Ftock"_s,
        u"STOCK"_s,
        u"ΣΊΣΥΦΟΣ 신화"_s,
        u"σίσυφος"_s,
        u"ＡＢＣ 전각"_s,
        u"ａｂｃ"_s,
        u"Straße"_s,
        u"plain 300k"_s,
        u"ΑΒΓ"_s,
        u"αβγ δ"_s,
        u"Ǆ ǅ ǆ"_s,
    };
    const QStringList queries = {u"k"_s,  u"300K"_s,  u"stock"_s,  u"ST"_s,  u"σίσυφος"_s,
                                 u"ΟΣ"_s, u"ａBｃ"_s, u"ａｂｃ"_s, u"ǅ"_s,   u"β"_s,
                                 u"SS"_s, u"ß"_s,     u"ΑΒΓ 신"_s, u"신화"_s};
    const QString text = lines.join(u"\n"_s) + u"\n"_s;
    std::vector<std::pair<const char *, DayLogText>> days;
    days.emplace_back("UTF-8", DayLogText::fromBytes(text.toUtf8()));
    // CP949 holds Greek and full-width letters, but neither the Kelvin sign nor the long s.
    QStringList cp949Lines;
    for (const QString &line : lines) {
        if (!cp949(line).isEmpty())
            cp949Lines << line;
    }
    ASSERT_GE(cp949Lines.size(), 7);
    days.emplace_back("CP949", DayLogText::fromBytes(cp949(cp949Lines.join(u"\r\n"_s))));
    ASSERT_EQ(days[1].second.storage(), DayLogText::Storage::Cp949Bytes);
    for (const auto &[name, log] : days) {
        for (const QString &q : queries) {
            for (const auto cs : {CI, CS}) {
                for (const bool expression : {false, true}) {
                    const DaySearchQuery query{q, expression, cs};
                    SCOPED_TRACE(std::string(name) + " " + q.toStdString() +
                                 (cs == CI ? " ci" : " cs") + (expression ? " re" : ""));
                    EXPECT_EQ(searchAll(log, query), plainScan(log, query));
                }
            }
        }
    }
    // The letters beyond ASCII are found at all.
    const DaySearchQuery kelvin{u"K"_s, false, CI};
    EXPECT_EQ(searchAll(days[0].second, kelvin), (Lines{0, 1, 2, 8}));
}

// ---- A regular expression that does not compile

TEST(DaySearch, ABadExpressionSearchesNothingAndSaysWhyInKorean)
{
    const DayLogText log = DayLogText::fromBytes("체결 1\n경고 2\n"_ba);
    DaySearch search;
    Results results(search);
    EXPECT_FALSE(search.start(log, DaySearchQuery{u"(체결"_s, true, CI}, 0, log.lineCount()));
    EXPECT_TRUE(search.errorText().startsWith(u"정규식 오류 ("_s))
        << search.errorText().toStdString();
    EXPECT_FALSE(search.isRunning());
    search.searchMore(log, 0, log.lineCount());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.lines.empty());
    EXPECT_EQ(results.finished, 0);

    // A good one afterwards searches again, and says nothing is wrong.
    EXPECT_TRUE(search.start(log, DaySearchQuery{u"경고 \\d"_s, true, CI}, 0, log.lineCount()));
    EXPECT_TRUE(search.errorText().isEmpty());
    waitUntilFinished(search, results);
    EXPECT_EQ(results.lines, (Lines{1}));
}

// ---- Stopping

// An expression that costs much on every line (it tries every start and every split of a run of
// anything but x), on a day of twenty thousand lines: seconds of work.
const DaySearchQuery SlowQuery{u"[^x]*[^x]*(체결|[0-9]{9})"_s, true, CI};

TEST(DaySearch, CancelStopsALongSearchAndNothingOfItArrivesAfter)
{
    const DayLogText log = DayLogText::fromBytes(generatedBytes(GeneratedEncoding::Cp949, 20000));
    DaySearch search;
    Results results(search);
    bool cancelled = false;
    int afterCancel = 0;
    QObject::connect(&search, &DaySearch::found, &search, [&] { afterCancel += cancelled; });
    QObject::connect(&search, &DaySearch::finished, &search, [&] { afterCancel += cancelled; });
    ASSERT_TRUE(search.start(log, SlowQuery, 0, log.lineCount()));
    {
        QEventLoop loop;
        QObject::connect(&search, &DaySearch::found, &loop, &QEventLoop::quit);
        loop.exec(); // until the first results
    }
    ASSERT_FALSE(results.lines.empty());
    search.cancel();
    cancelled = true;
    EXPECT_FALSE(search.isRunning());
    const qsizetype searched = search.linesSearched();
    EXPECT_LT(searched, log.lineCount());

    // Whatever the workers had sent on its way is not delivered; and they searched no further.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(afterCancel, 0);
    EXPECT_EQ(results.finished, 0);
    EXPECT_EQ(search.linesSearched(), searched);
    // What arrived are matching lines, in file order.
    const QRegularExpression expression(SlowQuery.text);
    for (std::size_t i = 0; i < results.lines.size(); ++i) {
        EXPECT_TRUE(expression.match(log.line(results.lines[i])).hasMatch());
        EXPECT_TRUE(i == 0 || results.lines[i - 1] < results.lines[i]);
    }
}

// The viewer lets a day go before the next run fetches another: a cancelled search must not keep
// its text alive.
TEST(DaySearch, ACancelledSearchHoldsNoCopyOfTheDay)
{
    auto bytes =
        std::make_shared<const QByteArray>(generatedBytes(GeneratedEncoding::Cp949, 20000));
    const std::weak_ptr<const QByteArray> kept = bytes;
    DaySearch search;
    {
        const DayLogText log = DayLogText::fromBytes(QByteArrayView(*bytes), bytes);
        bytes.reset();
        ASSERT_TRUE(search.start(log, SlowQuery, 0, log.lineCount()));
    }
    EXPECT_FALSE(kept.expired()) << "the running search reads the day";
    search.cancel();
    EXPECT_TRUE(kept.expired());
}

TEST(DaySearch, ANewSearchTakesThePlaceOfTheRunningOne)
{
    const DayLogText log = DayLogText::fromBytes(generatedBytes(GeneratedEncoding::Utf8, 20000));
    DaySearch search;
    Results results(search);
    ASSERT_TRUE(search.start(log, SlowQuery, 0, log.lineCount()));
    const DaySearchQuery quick{u"주문전송"_s, false, CI};
    ASSERT_TRUE(search.start(log, quick, 0, log.lineCount()));
    waitUntilFinished(search, results);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(results.finished, 1);
    EXPECT_EQ(results.lines, plainScan(log, quick));
}

// ---- A day that grows

TEST(DaySearch, LinesTheDayGainsAreSearchedAfterTheOthers)
{
    const QByteArray whole = generatedBytes(GeneratedEncoding::Cp949, 12000, 33);
    const DayLogText grown = DayLogText::fromBytes(QByteArray(whole));
    const qsizetype before = 7000;
    const DayLogText first =
        DayLogText::fromBytes(whole.first(static_cast<qsizetype>(grown.lineStart(before))));
    ASSERT_EQ(first.lineCount(), before);
    const DaySearchQuery query{u"체결가:"_s, false, CI};
    const Lines all = plainScan(grown, query);
    const Lines added = plainScan(grown, query, before, grown.lineCount());
    ASSERT_FALSE(added.empty());

    // Grown after the first lines were searched: the new lines' matches come next.
    {
        DaySearch search;
        Results results(search);
        ASSERT_TRUE(search.start(first, query, 0, before));
        waitUntilFinished(search, results);
        const std::size_t firstResults = results.lines.size();
        search.searchMore(grown, before, grown.lineCount());
        EXPECT_TRUE(search.isRunning());
        waitUntilFinished(search, results, 1);
        EXPECT_EQ(results.finished, 2);
        EXPECT_EQ(Lines(results.lines.begin() + static_cast<std::ptrdiff_t>(firstResults),
                        results.lines.end()),
                  added);
        EXPECT_EQ(results.lines, all);
    }
    // Grown while the first lines are being searched: one finish, every line in order.
    {
        DaySearch search;
        Results results(search);
        ASSERT_TRUE(search.start(first, query, 0, before));
        search.searchMore(grown, before, grown.lineCount());
        waitUntilFinished(search, results);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(results.finished, 1);
        EXPECT_EQ(results.lines, all);
    }
}

TEST(DaySearch, AnEmptyRangeOrTextFinishesWithNothing)
{
    const DayLogText log = DayLogText::fromBytes("체결 1\n경고 2\n"_ba);
    for (const auto &[text, from, to] : {std::tuple{u"체결"_s, qsizetype(1), qsizetype(1)},
                                         std::tuple{QString(), qsizetype(0), log.lineCount()}}) {
        DaySearch search;
        Results results(search);
        ASSERT_TRUE(search.start(log, DaySearchQuery{text, false, CI}, from, to));
        waitUntilFinished(search, results);
        EXPECT_EQ(results.finished, 1);
        EXPECT_TRUE(results.lines.empty());
    }
}

} // namespace
