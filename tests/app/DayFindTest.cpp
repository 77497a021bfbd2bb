// Find in the day through the real window after a real run: the results of a search typed into
// the box are the lines a plain scan of the decoded day finds (CP949 and UTF-8, literal, letter
// case folded, regular expression), a bad expression says why, Esc stops a running search,
// Enter and Shift+Enter go to the next and previous result, the results move by keys and copy
// as tab-separated lines (all, or a range picked by mouse), and a followed day's new matching lines
// join the results.
#include "DayLinesSupport.h"
#include "app/review/LineNavigator.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/widgets/SplitterPane.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "genlog/DayLogGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

QString countText(qsizetype count)
{
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(static_cast<qlonglong>(count)) +
           u"건"_s;
}

// The generator's lines, decoded: what the engine wrote, before any encoding.
QStringList generatedLines(const GeneratorOptions &options)
{
    QStringList lines;
    DayLogGenerator generator(options);
    for (QString line; generator.nextLine(line);)
        lines.append(line);
    return lines;
}

struct Query
{
    const char *what;
    QString text;
    bool expression;
};

// The line numbers (from 1) of the lines a plain reading of the query matches, letter case
// ignored.
QList<qsizetype> plainScan(const QStringList &lines, const Query &query)
{
    const QRegularExpression expression(query.text, QRegularExpression::CaseInsensitiveOption);
    QList<qsizetype> numbers;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool match = query.expression ? expression.match(lines[i]).hasMatch()
                                            : lines[i].contains(query.text, Qt::CaseInsensitive);
        if (match)
            numbers.append(i + 1);
    }
    return numbers;
}

class DayFindMatchesPlainScan : public DayLinesFixture,
                                public ::testing::WithParamInterface<GeneratedEncoding>
{
};

TEST_P(DayFindMatchesPlainScan, SameLinesCodesAndTimesAsTheDecodedFile)
{
    GeneratorOptions options;
    options.seed = 47;
    options.stocks = 4;
    options.lines = 2500;
    options.encoding = GetParam();
    const QStringList lines = generatedLines(options);
    serveAndList(u"20261213.log"_s, GenerateDayLog(options));
    runChart();

    const std::vector<Query> queries{
        {"a Korean word", u"체결"_s, false},
        {"letter case folded", u"MS"_s, false},
        {"a regular expression", u"경고 (시세지연|잔고부족)"_s, true},
        {"a label and two digits", u"체결가:[0-9,]+ 주문번호:9\\d{4}$"_s, true},
    };
    static const QRegularExpression stockCode(u"^\\[(\\d\\d:\\d\\d:\\d\\d)\\.\\d+\\] (\\d{6}) "_s);
    static const QRegularExpression stamp(u"^\\[(\\d\\d:\\d\\d:\\d\\d)"_s);
    for (const Query &query : queries) {
        SCOPED_TRACE(query.what);
        const QList<qsizetype> expected = plainScan(lines, query);
        ASSERT_FALSE(expected.isEmpty()) << "the day must hold what is looked for";
        ASSERT_LT(expected.size(), lines.size() / 4) << "and not on every line";
        if (!query.expression && query.text.toLower() != query.text) {
            ASSERT_TRUE(lines.filter(query.text, Qt::CaseSensitive).isEmpty())
                << "the day holds it in other letter case only";
        }
        typeSearch(query.text, query.expression);
        EXPECT_EQ(resultLineNumbers(), expected);
        EXPECT_EQ(findBox().count().text(), countText(expected.size()));
        for (int row = 0; row < results().rowCount(); ++row) {
            const QString &line = lines[expected.value(row) - 1];
            const QRegularExpressionMatch ofStock = stockCode.match(line);
            ASSERT_EQ(cell(results(), row, DayFindResults::Code),
                      ofStock.hasMatch() ? ofStock.captured(2) : QString())
                << line.toStdString();
            ASSERT_EQ(cell(results(), row, DayFindResults::Time), stamp.match(line).captured(1));
            ASSERT_EQ(cell(results(), row, DayFindResults::Text), line);
        }
    }
    // Every results row marks where the query matched within the line.
    const QList<DayMatchSpan> spans = results().matchesIn(cell(results(), 0, DayFindResults::Text));
    ASSERT_EQ(spans.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Encodings, DayFindMatchesPlainScan,
                         ::testing::Values(GeneratedEncoding::Cp949, GeneratedEncoding::Utf8),
                         [](const auto &info) {
                             return info.param == GeneratedEncoding::Cp949 ? "Cp949" : "Utf8";
                         });

class DayFindTest : public DayLinesFixture
{
protected:
    OpenStockController &open() { return viewer->review().openStock(); }

    // 111111 (31 lines, replayed first) and 222222 (30) interleave line by line; fills of no
    // stock follow lines 10 and 40 (1-based).
    static QByteArray dayWithFills()
    {
        const QList<QByteArray> stockLines =
            dayLogOf({{u"111111"_s, 31}, {u"222222"_s, 30}}).split('\n');
        QByteArray log;
        for (qsizetype i = 0; i < stockLines.size(); ++i) {
            if (stockLines[i].isEmpty())
                continue;
            log += stockLines[i] + '\n';
            if (i == 9 || i == 39)
                log +=
                    u"[09:11:00.000] 체결 종목:111111 매수 수량:5 체결가:1,000 주문번호:12345\r\n"_s
                        .toUtf8();
        }
        return log;
    }

    const QString name = u"20261214.log"_s;
};

TEST_F(DayFindTest, ABadExpressionSaysWhyUnderTheBoxAndSearchesNothing)
{
    serveAndList(name, dayWithFills());
    runChart();
    struct Case
    {
        QString text;
        QString place;
    };
    const std::vector<Case> cases{{u"(체결"_s, u"식의 끝"_s}, {u"체결)"_s, u"3번째 글자"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        typeSearch(c.text, true);
        EXPECT_TRUE(findBox().error().isVisible());
        EXPECT_TRUE(findBox().error().text().startsWith(u"정규식 오류 ("_s + c.place + u"):"_s))
            << findBox().error().text().toStdString();
        EXPECT_EQ(results().rowCount(), 0);
        EXPECT_FALSE(dayLines().find().search().isRunning());
    }
    // Mended, the expression searches and the reason goes.
    typeSearch(u"(체결)"_s, true);
    EXPECT_FALSE(findBox().error().isVisible());
    EXPECT_EQ(resultLineNumbers(), (QList<qsizetype>{11, 42}));
}

TEST_F(DayFindTest, EscStopsTheRunningSearchClosesTheBoxAndGivesTheKeysToTheChart)
{
    GeneratorOptions options;
    options.seed = 5;
    options.stocks = 3;
    options.lines = 20000;
    const QStringList lines = generatedLines(options);
    serveAndList(name, GenerateDayLog(options));
    runChart();
    const Query everyTime{"every line", u"\\d\\d:\\d\\d"_s, true};

    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
    findBox().expression().setChecked(true);
    typeInto(findBox().box(), everyTime.text);
    // The pause after typing passes and the search starts; nothing of it is delivered yet.
    clock.advance(DayFindController::TypingPauseMs);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    ASSERT_TRUE(dayLines().find().search().isRunning());
    QTest::keyClick(&findBox().box(), Qt::Key_Escape);

    EXPECT_FALSE(dayLines().find().search().isRunning());
    EXPECT_FALSE(findBox().isVisible());
    EXPECT_TRUE(chart().hasFocus());
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    EXPECT_EQ(results().rowCount(), 0) << "nothing of a stopped search arrives after Esc";
    EXPECT_TRUE(dayLines().pane().isOpen()) << "Esc closes the box, not the pane";

    // Opened again, the box searches its text anew, to the end.
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(findBox().box().text(), everyTime.text);
    waitForSearch();
    EXPECT_EQ(results().rowCount(), plainScan(lines, everyTime).size());
}

TEST_F(DayFindTest, EnterGoesToTheNextResultAfterTheStepShownAndTheResultsCopyAsTabbedLines)
{
    serveAndList(name, dayWithFills());
    runChart();
    ASSERT_TRUE(open().open(0));
    // 111111's lines and the two fills that name it.
    typeSearch(u"111111"_s);
    ASSERT_EQ(results().rowCount(), 33);
    LineNavigator &navigator = viewer->review().navigator();

    // 111111's step 5 is the day's 9th line, the first fill the 11th, its step 6 the 12th and
    // step 7 the 14th.
    QTest::keyClick(form, Qt::Key_Left, Qt::ShiftModifier); // 21
    for (int i = 0; i < 16; ++i)
        QTest::keyClick(form, Qt::Key_Left);
    ASSERT_EQ(candles(), 5);
    ASSERT_EQ(navigator.lineShown(), 8);
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);

    struct Step
    {
        Qt::KeyboardModifiers modifiers;
        qsizetype candlesAfter;
    };
    // Enter: the fill (no stock: the chart stays), step 6, step 7; Shift+Enter: step 6, the
    // fill, step 5.
    const std::vector<Step> steps{{Qt::NoModifier, 5},    {Qt::NoModifier, 6},
                                  {Qt::NoModifier, 7},    {Qt::ShiftModifier, 6},
                                  {Qt::ShiftModifier, 6}, {Qt::ShiftModifier, 5}};
    for (const Step &step : steps) {
        QTest::keyClick(&findBox().box(), Qt::Key_Return, step.modifiers);
        EXPECT_EQ(open().position(), 0);
        EXPECT_EQ(candles(), step.candlesAfter);
    }
    EXPECT_TRUE(findBox().box().hasFocus()) << "Enter keeps the keyboard in the box";

    // Down into the results; Ctrl+A and Ctrl+C copy every result as tab-separated lines.
    QTest::keyClick(&findBox().box(), Qt::Key_Down);
    LineTableView &list = findBox().results();
    ASSERT_TRUE(list.hasFocus());
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 33);
    const QStringList first = copied[0].split(u'\t');
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0], u"111111"_s);
    EXPECT_EQ(first[1], u"09:10:00"_s);
    EXPECT_EQ(first[2], u"1"_s);
    EXPECT_TRUE(first[3].startsWith(u"[09:10:00.000] 111111 시간:091000"_s));
    const QStringList fill = copied[5].split(u'\t');
    ASSERT_EQ(fill.size(), 4);
    EXPECT_EQ(fill[0], QString()) << "a line of no stock has no code";
    EXPECT_EQ(fill[2], u"11"_s);

    // Esc in the results closes the box; the keys step the chart again.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(findBox().isVisible());
    EXPECT_TRUE(chart().hasFocus());
}

TEST_F(DayFindTest, TheResultsMoveByPagesInViewAndARangePickedByMouseCopiesInOrder)
{
    serveAndList(name, dayWithFills());
    runChart();
    ASSERT_TRUE(open().open(0));
    typeSearch(u"111111"_s);
    ASSERT_EQ(results().rowCount(), 33);
    QTest::keyClick(&findBox().box(), Qt::Key_Down);
    LineTableView &list = findBox().results();
    ASSERT_TRUE(list.hasFocus());
    const int last = results().rowCount() - 1;
    const int page = list.viewport()->height() / list.rowHeight();
    ASSERT_GE(page, 7) << "the list must show a few rows";
    ASSERT_LT(page, last) << "the rows must not all fit, or nothing scrolls";

    const auto currentRow = [&list] { return list.currentIndex().row(); };
    const auto inView = [&list](int row) {
        const QRect cell = list.visualRect(list.model()->index(row, DayFindResults::Text));
        return cell.top() >= 0 && cell.bottom() < list.viewport()->height();
    };
    struct Move
    {
        Qt::Key key;
        int rowAfter;
    };
    // A page is the rows on screen; the current row is brought into view wherever it goes.
    const std::vector<Move> moves{
        {Qt::Key_Home, 0},   {Qt::Key_PageDown, page}, {Qt::Key_PageDown, 2 * page},
        {Qt::Key_End, last}, {Qt::Key_Up, last - 1},   {Qt::Key_PageUp, last - 1 - page},
        {Qt::Key_Home, 0},   {Qt::Key_Down, 1}};
    for (const Move &move : moves) {
        QTest::keyClick(&list, move.key);
        ASSERT_EQ(currentRow(), std::min(move.rowAfter, last)) << "key " << move.key;
        EXPECT_TRUE(inView(currentRow())) << "key " << move.key;
    }

    // A click on one row and a Shift+click on another pick the rows between them, copied in
    // order whichever way the range was made.
    QTest::keyClick(&list, Qt::Key_Home);
    const auto clickRow = [&list](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                          list.visualRect(list.model()->index(row, DayFindResults::Text)).center());
    };
    clickRow(6, Qt::NoModifier);
    clickRow(2, Qt::ShiftModifier);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (int row = 2; row <= 6; ++row) {
        for (int column = 0; column < DayFindResults::ColumnCount; ++column)
            expected += (column > 0 ? u"\t"_s : QString()) + cell(results(), row, column);
        expected += u'\n';
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected.toStdString());
}

TEST_F(DayFindTest, AFollowedDaysNewMatchingLinesJoinTheResults)
{
    const QByteArray before = dayLogOf({{u"111111"_s, 6}, {u"222222"_s, 3}});
    serveAndList(name, before);
    runChart();
    ASSERT_TRUE(open().open(0));
    typeSearch(u"체결"_s);
    EXPECT_EQ(results().rowCount(), 0);
    EXPECT_EQ(findBox().count().text(), countText(0));

    const QByteArray fill =
        u"[10:00:00.000] 체결 종목:111111 매수 수량:5 체결가:1,100 주문번호:20001\r\n"_s.toUtf8();
    server.appendLog(name, u"[10:00:00.000] 111111 시간:100000 현재가:1100 봉가격: "
                           u"1090/1095/1100/1105\r\n"_s.toUtf8() +
                               fill + u"[10:00:01.000] 체결 종목:22"_s.toUtf8());
    QTest::keyClick(form, Qt::Key_F5);
    waitForSearch();
    EXPECT_EQ(resultLineNumbers(), (QList<qsizetype>{11})) << "not the line still being written";
    EXPECT_EQ(cell(results(), 0, DayFindResults::Code), QString());
    EXPECT_EQ(findBox().count().text(), countText(1));

    server.appendLog(name, u"2222 매도 수량:1 체결가:2,000 주문번호:20002\r\n"_s.toUtf8());
    QTest::keyClick(form, Qt::Key_F5);
    waitForSearch();
    EXPECT_EQ(resultLineNumbers(), (QList<qsizetype>{11, 12}));
    EXPECT_EQ(findBox().count().text(), countText(2));
}

} // namespace
} // namespace velmorant::testing
