// The data box over a replayed stock: every value of a step read from the real chart, the
// copy text, the step it follows, and its keys, menu entry and remembered place.
#include "AppTestSupport.h"
#include "ReplayedStock.h"
#include "app/databox/DataBoxController.h"
#include "app/databox/DataBoxWidget.h"
#include "app/widgets/ChartMenu.h"
#include "chart/ChartView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::MainFormFixture;
using velmorant::testing::ReplayedSteps;
using velmorant::testing::ReplayFirstStock;

namespace {

// A line with every field the box shows: the candle, a resistance, a negative program
// amount, rank and 20-candle flags, a symbol label, ja1 and da1.
const QString FullLine =
    u"[09:15:30.120] 123456 시간:091530 현재가:985 봉가격: 970/975/985/990 저항:990.5 "
    u"배수: 1.2 2.5 강도: 85 실제비율: 3.2 실비1분: 45 호갯율: 1.8 프금액: -250 "
    u"프증비율: 2.1 호상비율: 3.5 순위:배합 호율 거래 현재기호:sj킹소 20봉기호: 썅 썅량 썅 "
    u"ja1: 12.5 da1: 3.25"_s;

// Two lines before it: the stock's first step, and another stock's line, so that the line
// under test is step 2 and line 3 of the day log.
QStringList logEndingWith(const QString &line)
{
    return {u"[09:15:29.000] 123456 시간:091529 현재가:980"_s,
            u"[09:15:29.500] 000660 시간:091529 현재가:50000"_s, line};
}

using Entries = std::vector<std::pair<QString, QString>>;

// The box's entries for the full line as step 2, in the order shown and copied.
const Entries FullLineEntries{
    {u"종목코드"_s, u"123456"_s}, {u"단계"_s, u"2"_s},        {u"시간"_s, u"09:15:30"_s},
    {u"줄 번호"_s, u"3"_s},       {u"현재 시가"_s, u"975"_s}, {u"현재 고가"_s, u"990"_s},
    {u"현재 저가"_s, u"970"_s},   {u"현재 종가"_s, u"985"_s}, {u"장선"_s, u"12.5"_s},
    {u"장선 기호"_s, u"j킹소"_s}, {u"단선"_s, u"3.25"_s},     {u"중간저항"_s, u"990.5"_s},
    {u"배수"_s, u"2.5"_s},        {u"강도"_s, u"8.5"_s},      {u"당일프금"_s, u"-2.5"_s},
    {u"실비"_s, u"3.2"_s},        {u"썅승등수"_s, u"0"_s},    {u"저항등수"_s, u"0"_s},
    {u"배간등수"_s, u"0"_s},      {u"주상등수"_s, u"0"_s},    {u"거래등수"_s, u"9.5"_s},
    {u"프금등수"_s, u"0"_s},      {u"실s존재"_s, u"11.7"_s},  {u"썅존재"_s, u"11.9"_s},
    {u"량존재"_s, u"11.2"_s},     {u"썅3꼭존재"_s, u"11"_s},  {u"호갯율"_s, u"1.8"_s},
    {u"호상비율"_s, u"3.5"_s},    {u"프증비율"_s, u"2.1"_s},  {u"호상등수"_s, u"14.5"_s},
    {u"호갯등수"_s, u"0"_s},      {u"실비1분"_s, u"4.5"_s},   {u"배합"_s, u"15.5"_s},
    {u"실합"_s, u"0"_s},          {u"로그"_s, FullLine},
};

Entries entriesOf(const DataBoxWidget &box)
{
    Entries entries;
    for (const DataBoxEntry &entry : box.entries())
        entries.emplace_back(entry.name, entry.value);
    return entries;
}

void expectEntries(const DataBoxWidget &box, const Entries &expected)
{
    const Entries shown = entriesOf(box);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first.toStdString(), expected[i].first.toStdString());
        EXPECT_EQ(shown[i].second.toStdString(), expected[i].second.toStdString())
            << expected[i].first.toStdString();
    }
}

// The full line's entries with some values changed, and the log line replaced.
Entries fullLineEntriesWith(const std::map<QString, QString> &changed, const QString &line)
{
    Entries entries = FullLineEntries;
    for (auto &[name, value] : entries) {
        if (const auto found = changed.find(name); found != changed.end())
            value = found->second;
    }
    entries.back().second = line;
    return entries;
}

class DataBoxTest : public MainFormFixture
{
protected:
    DataBoxWidget &box() { return viewer->dataBox().box(); }

    QPoint stepPixel(qsizetype step) const
    {
        QCPAbstractPlottable *candles = ui.Chart8->plottable(Series::Series13);
        const QRect rect = candles->valueAxis()->axisRect()->rect();
        return QPoint(static_cast<int>(candles->keyAxis()->coordToPixel(static_cast<double>(step))),
                      rect.center().y());
    }

    void moveMouse(QPoint pos)
    {
        QWidget *plot = ui.Chart8->customPlot();
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(plot->mapToGlobal(pos)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &event);
    }

    void leaveChart()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(ui.Chart8->customPlot(), &leave);
    }
};

struct LineCase
{
    const char *name;
    QString line;
    std::map<QString, QString> changed; // entries that differ from the full line's
};

void PrintTo(const LineCase &c, std::ostream *out)
{
    *out << c.name;
}

QString without(QString line, const QString &piece)
{
    line.remove(piece);
    return line;
}

QString replaced(QString line, const QString &piece, const QString &by)
{
    line.replace(piece, by);
    return line;
}

class DataBoxValues : public DataBoxTest, public ::testing::WithParamInterface<LineCase>
{
};

// Every entry of the step, whichever optional fields its line has, as the chart holds them.
TEST_P(DataBoxValues, ShowTheStepAsTheChartHoldsIt)
{
    const LineCase &c = GetParam();
    viewer->dataBox().setOpen(true);
    bool checked = false;
    ReplayFirstStock(logEndingWith(c.line), *ui.Chart8, [&](const ReplayedSteps &steps) {
        ASSERT_EQ(steps.sources.size(), 2u);
        ui.Chart8->replotNow();
        viewer->dataBox().box().setStepSourceLookup(steps.lookup());
        viewer->dataBox().box().setShownStep(1);
        EXPECT_EQ(box().step(), 1);
        expectEntries(box(), fullLineEntriesWith(c.changed, c.line));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DataBoxValues,
    ::testing::Values(
        LineCase{"EveryField", FullLine, {}},
        LineCase{"NoResistance", without(FullLine, u"저항:990.5 "_s), {{u"중간저항"_s, QString()}}},
        LineCase{
            "NoCandleFieldIsAFlatCandle",
            without(FullLine, u"봉가격: 970/975/985/990 "_s),
            {{u"현재 시가"_s, u"985"_s}, {u"현재 고가"_s, u"985"_s}, {u"현재 저가"_s, u"985"_s}}},
        LineCase{
            "CandleLowOfZeroIsAFlatCandle",
            replaced(FullLine, u"봉가격: 970/"_s, u"봉가격: 0/"_s),
            {{u"현재 시가"_s, u"985"_s}, {u"현재 고가"_s, u"985"_s}, {u"현재 저가"_s, u"985"_s}}},
        // Its "s" is also the flag of 실s존재.
        LineCase{"NoSymbolLabel",
                 without(FullLine, u"현재기호:sj킹소 "_s),
                 {{u"장선 기호"_s, QString()}, {u"실s존재"_s, u"0"_s}}},
        LineCase{"FlagsOff",
                 without(without(FullLine, u"순위:배합 호율 거래 "_s), u"20봉기호: 썅 썅량 썅 "_s),
                 {{u"거래등수"_s, u"0"_s},
                  {u"썅존재"_s, u"0"_s},
                  {u"량존재"_s, u"0"_s},
                  {u"썅3꼭존재"_s, u"0"_s},
                  {u"호상등수"_s, u"0"_s},
                  {u"배합"_s, u"0"_s}}},
        LineCase{"PositiveProgramAmount",
                 replaced(FullLine, u"프금액: -250"_s, u"프금액: 250"_s),
                 {{u"당일프금"_s, u"2.5"_s}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Ctrl+C with the box open copies it, one entry a line; a text field with a selection keeps
// its own copy, one without lets the box's act; with the box closed nothing is copied.
TEST_F(DataBoxTest, CtrlCCopiesTheEntriesOneALine)
{
    QString expected;
    for (const auto &[name, value] : FullLineEntries)
        expected += name + u'\t' + value + u'\n';
    QClipboard *clipboard = QGuiApplication::clipboard();

    ReplayFirstStock(logEndingWith(FullLine), *ui.Chart8, [&](const ReplayedSteps &steps) {
        viewer->dataBox().box().setStepSourceLookup(steps.lookup());
        viewer->dataBox().box().setShownStep(1);

        // On the chart, the shown step's values are copied whether the box is open or not.
        clipboard->setText(u"before"_s);
        ui.Chart8->setFocus();
        ASSERT_FALSE(viewer->dataBox().isOpen());
        QTest::keyClick(ui.Chart8, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), expected) << "closed";

        clipboard->setText(u"before"_s);
        QTest::keyClick(ui.Chart8, Qt::Key_F3);
        ASSERT_TRUE(viewer->dataBox().isOpen());
        QTest::keyClick(ui.Chart8, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), expected) << "open";

        ui.Edit45->setText(u"005930"_s);
        ui.Edit45->setFocus();
        ui.Edit45->setSelection(0, 3);
        QTest::keyClick(ui.Edit45, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), u"005"_s);

        ui.Edit45->deselect();
        QTest::keyClick(ui.Edit45, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), expected);

        // With the box closed, a text control copies as text controls do.
        QTest::keyClick(ui.Chart8, Qt::Key_F3);
        ASSERT_FALSE(viewer->dataBox().isOpen());
        ui.Edit45->setFocus();
        ui.Edit45->setSelection(0, 4);
        QTest::keyClick(ui.Edit45, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), u"0059"_s);
    });
}

// Over the bands the box shows the step under the mouse; away from them, the step the window
// shows, or with none the step last pointed at.
TEST_F(DataBoxTest, FollowsTheMouseOverTheSteps)
{
    QStringList log;
    for (int k = 0; k < 6; ++k)
        log << u"[09:20:0%1.000] 777777 시간:09200%1 현재가:%2"_s.arg(k).arg(1000 + k);
    viewer->dataBox().setOpen(true);
    ReplayFirstStock(log, *ui.Chart8, [&](const ReplayedSteps &steps) {
        ui.Chart8->replotNow();
        viewer->dataBox().box().setStepSourceLookup(steps.lookup());
        for (const qsizetype step : {qsizetype{4}, qsizetype{0}, qsizetype{5}, qsizetype{2}}) {
            SCOPED_TRACE(step);
            moveMouse(stepPixel(step));
            EXPECT_EQ(box().step(), step);
            const Entries entries = entriesOf(box());
            EXPECT_EQ(entries[1].second, QString::number(step + 1));
            EXPECT_EQ(entries[2].second, u"09:20:0%1"_s.arg(step));
            EXPECT_EQ(entries[3].second, QString::number(step + 1));
            EXPECT_EQ(entries[4].second, QString::number(1000 + step)); // the flat candle
        }
        leaveChart();
        EXPECT_EQ(box().step(), 2); // the last step pointed at
        viewer->dataBox().box().setShownStep(3);
        EXPECT_EQ(box().step(), 3);
        moveMouse(stepPixel(1));
        EXPECT_EQ(box().step(), 1);
        leaveChart();
        EXPECT_EQ(box().step(), 3);
    });
    // The stock's chart is cleared after its last line: its steps are gone from the box.
    ui.Chart8->replotNow();
    viewer->dataBox().box().setShownStep(std::nullopt);
    EXPECT_EQ(box().step(), std::nullopt);
    EXPECT_TRUE(box().copyText().isEmpty());
}

// F3 and the chart menu's entry open and close the box; it stays out of the window's layout,
// and the next start finds it open where it was left.
TEST_F(DataBoxTest, OpensFromKeyAndMenuAndIsRememberedOutsideTheLayout)
{
    std::vector<QRect> before;
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (const QWidget *control : controls)
        before.push_back(control->geometry());

    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_F3);
    ASSERT_TRUE(viewer->dataBox().isOpen());
    EXPECT_TRUE(box().isWindow());
    EXPECT_EQ(box().windowTitle(), u"데이터"_s);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (controls[i] != &box() && !box().isAncestorOf(controls[i])) {
            EXPECT_EQ(controls[i]->geometry(), before[static_cast<std::size_t>(i)])
                << controls[i]->objectName().toStdString();
        }
    }
    QTest::keyClick(ui.Chart8, Qt::Key_F3);
    EXPECT_FALSE(viewer->dataBox().isOpen());

    QAction *entry = nullptr;
    for (QAction *action : viewer->chartMenu().menu().actions()) {
        if (action->text().startsWith(u"데이터"_s))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_TRUE(viewer->dataBox().isOpen());
    const QRect place(240, 180, 330, 520);
    box().setGeometry(place);
    restartViewer(); // the viewer ends with the box open, and starts again
    ASSERT_TRUE(viewer->dataBox().isOpen());
    EXPECT_EQ(viewer->dataBox().box().geometry(), place);
}

} // namespace
