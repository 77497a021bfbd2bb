// The stock list of the kept day, through the real window after a real run against the FTP
// server: its rows, numeric sorting, the filter, the mark of the stock being replayed, the
// day dropped by the next fetch, and the panel's place and state file.
#include "WindowRunSupport.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/review/StockListWidget.h"
#include "app/shell/StateFile.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/SpinEdit.h"
#include "app/widgets/SplitterPane.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "platform/UserFolders.h"
#include "replay/KeptDay.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

class StockList : public WindowRunFixture
{
protected:
    void SetUp() override
    {
        WindowRunFixture::SetUp();
        ui.CheckBox98->setChecked(false);
        ui.CheckBox1->setChecked(false);
        ui.SpinEdit1->setValue(0);
    }

    StockListWidget &panel() { return viewer->review().list(); }
    QTableWidget &table() { return panel().table(); }

    // The table's shown rows, top to bottom, each as its cells' texts.
    std::vector<QStringList> shownRows()
    {
        std::vector<QStringList> rows;
        for (int row = 0; row < table().rowCount(); ++row) {
            if (table().isRowHidden(row))
                continue;
            QStringList cells;
            for (int column = 0; column < StockListWidget::ColumnCount; ++column)
                cells.append(table().item(row, column)->text());
            rows.push_back(cells);
        }
        return rows;
    }

    QStringList shownCodes()
    {
        QStringList codes;
        for (const QStringList &row : shownRows())
            codes.append(row[StockListWidget::Code]);
        return codes;
    }

    bool rowIsMarked(qsizetype position)
    {
        for (int row = 0; row < table().rowCount(); ++row) {
            if (table().item(row, StockListWidget::Position)->data(Qt::UserRole).toLongLong() ==
                position)
                return table().item(row, StockListWidget::Code)->font().bold();
        }
        ADD_FAILURE() << "no row for position " << position;
        return false;
    }
};

// Three interleaved stocks; 111111 has a last line without a price inside the window and a
// line after the window, which is not counted.
QByteArray threeStocks()
{
    QByteArray log = dayLogOf({{u"111111"_s, 3}, {u"222222"_s, 5}, {u"333333"_s, 4}});
    log += "[09:11:00.000] 111111 \xec\x8b\x9c\xea\xb0\x84:091100\r\n";
    log += "[15:30:00.000] 111111 \xec\x8b\x9c\xea\xb0\x84:153000 "
           "\xed\x98\x84\xec\x9e\xac\xea\xb0\x80:2000\r\n";
    return log;
}

TEST_F(StockList, ListsTheDaysStocksInReplayOrderAfterTheRun)
{
    serveAndList(u"20261211.log"_s, threeStocks());
    runChart();

    ASSERT_TRUE(viewer->keptDay().isKept());
    // Counts 4, 5, 4 in first-occurrence order replay as 222222, 333333, 111111.
    const std::vector<QStringList> expected{
        {u"0"_s, u"222222"_s, u"5"_s, u"09:10:01"_s, u"09:10:11"_s, u"1004"_s, u"+0.40"_s},
        {u"1"_s, u"333333"_s, u"4"_s, u"09:10:02"_s, u"09:10:10"_s, u"1003"_s, u"+0.30"_s},
        {u"2"_s, u"111111"_s, u"4"_s, u"09:10:00"_s, u"09:11:00"_s, u"1002"_s, u"+0.20"_s},
    };
    EXPECT_EQ(shownRows(), expected);
    QStringList headers;
    for (int column = 0; column < StockListWidget::ColumnCount; ++column)
        headers.append(table().horizontalHeaderItem(column)->text());
    EXPECT_EQ(headers, (QStringList{u"순서"_s, u"종목코드"_s, u"라인수"_s, u"처음 시각"_s,
                                    u"마지막 시각"_s, u"현재가"_s, u"등락률(%)"_s}));
}

// The stock on the chart is the one the list shows picked, however it was opened; and the list
// opens wide enough for every column on a 1920 x 1080 window.
TEST_F(StockList, PicksTheOpenStockAndShowsEveryColumnWithoutAScrollBar)
{
    form->showNormal();
    form->setGeometry(0, 0, 1920, 1080);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->width() == 1920; }));
    serveAndList(u"20261211.log"_s, threeStocks());
    runChart();
    ui.Chart8->setFocus();
    QTest::keyClick(form, Qt::Key_F2);
    ASSERT_TRUE(viewer->review().listPane().isOpen());
    QApplication::processEvents();
    EXPECT_FALSE(table().horizontalScrollBar()->isVisible()) << "every column shows";
    EXPECT_GE(table().viewport()->width(), table().horizontalHeader()->length());

    const auto picked = [this]() -> qsizetype {
        const QList<QTableWidgetItem *> selected = table().selectedItems();
        if (selected.isEmpty())
            return -1;
        return table()
            .item(selected.front()->row(), StockListWidget::Position)
            ->data(Qt::UserRole)
            .toLongLong();
    };
    ui.Chart8->setFocus();
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(viewer->review().openStock().position(), 0);
    EXPECT_EQ(picked(), 0);
    QTest::keyClick(form, Qt::Key_PageDown);
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(picked(), 2);
    QTest::keyClick(form, Qt::Key_PageUp);
    EXPECT_EQ(picked(), 1);
    // Sorted another way, the pick follows its stock, not its row.
    table().sortItems(StockListWidget::Code, Qt::AscendingOrder);
    viewer->review().openStock().open(2);
    EXPECT_EQ(picked(), 2);
    EXPECT_EQ(table().item(table().currentRow(), StockListWidget::Code)->text(), u"111111"_s);
}

TEST_F(StockList, SortsNumbersAsNumbers)
{
    // As text, 100 < 12 < 9.
    serveAndList(u"20261211.log"_s,
                 dayLogOf({{u"100000"_s, 12}, {u"200000"_s, 9}, {u"300000"_s, 100}}));
    runChart();

    QHeaderView &header = *table().horizontalHeader();
    const int x = header.sectionViewportPosition(StockListWidget::Lines) + 5;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
    const QStringList codes = shownCodes();
    const QStringList ascending{u"200000"_s, u"100000"_s, u"300000"_s};
    const QStringList descending{u"300000"_s, u"100000"_s, u"200000"_s};
    EXPECT_TRUE(codes == ascending || codes == descending) << codes.join(u' ').toStdString();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
    const QStringList reversed = shownCodes();
    EXPECT_NE(reversed, codes);
    EXPECT_TRUE(reversed == ascending || reversed == descending);
}

TEST_F(StockList, FiltersAsACodeIsTyped)
{
    serveAndList(u"20261211.log"_s, threeStocks());
    runChart();

    struct Typed
    {
        QString text;
        QStringList codes;
    };
    const std::vector<Typed> cases{
        {u"2"_s, {u"222222"_s}},
        {u"33"_s, {u"333333"_s}},
        {u"1111111"_s, {}},
        {u""_s, {u"222222"_s, u"333333"_s, u"111111"_s}},
    };
    panel().filter().setFocus();
    for (const Typed &typed : cases) {
        panel().filter().clear();
        QTest::keyClicks(&panel().filter(), typed.text);
        EXPECT_EQ(shownCodes(), typed.codes) << "typed " << typed.text.toStdString();
    }
}

TEST_F(StockList, MarksTheStockBeingReplayed)
{
    serveAndList(u"20261211.log"_s, threeStocks());
    bool looked = false;
    atStep(1, 2, [&] {
        looked = true;
        EXPECT_EQ(viewer->keptDay().replaying(), 1);
        EXPECT_TRUE(rowIsMarked(1));
        EXPECT_FALSE(rowIsMarked(0));
        EXPECT_FALSE(rowIsMarked(2));
    });
    runChart();
    ASSERT_TRUE(looked);
    EXPECT_EQ(viewer->keptDay().replaying(), -1);
    for (qsizetype position = 0; position < 3; ++position)
        EXPECT_FALSE(rowIsMarked(position)) << position;
}

// Every column as wide as its widest shown cell or its header: the bold cells of the stock being
// replayed fit too, and a filter fits the columns to the rows it leaves.
TEST_F(StockList, ColumnsFitTheShownCellsTheMarkedOnesIncluded)
{
    serveAndList(u"20261211.log"_s,
                 dayLogOf({{u"111111"_s, 3}, {u"222222"_s, 5}, {u"333333333"_s, 4}}));
    QHeaderView &header = *table().horizontalHeader();
    // Cells in a large font, so that they and not the headers set the widths.
    const QFont headerFont = header.font();
    QFont large = table().font();
    if (large.pointSizeF() > 0) // the style may size its font in points or in pixels
        large.setPointSizeF(large.pointSizeF() * 2);
    else
        large.setPixelSize(large.pixelSize() * 2);
    table().setFont(large);
    header.setFont(headerFont);
    const auto widest = [&](int column) {
        int width = header.sectionSizeHint(column);
        for (int row = 0; row < table().rowCount(); ++row) {
            if (!table().isRowHidden(row)) {
                const QModelIndex cell = table().model()->index(row, column);
                width = std::max(width, table().sizeHintForIndex(cell).width() + 1); // the grid
            }
        }
        return width;
    };
    const auto everyCellFits = [&] {
        for (int column = 0; column < StockListWidget::ColumnCount; ++column) {
            EXPECT_GE(header.sectionSize(column), widest(column)) << "column " << column;
        }
    };
    bool looked = false;
    atStep(1, 2, [&] {
        looked = true;
        ASSERT_TRUE(rowIsMarked(1));
        everyCellFits();
    });
    runChart();
    ASSERT_TRUE(looked);
    everyCellFits();

    // The long code filtered out: its column is as narrow as the codes left (or its header).
    const int withTheLongCode = header.sectionSize(StockListWidget::Code);
    QTest::keyClicks(&panel().filter(), u"1"_s);
    ASSERT_EQ(shownCodes(), QStringList{u"111111"_s});
    for (int column = 0; column < StockListWidget::ColumnCount; ++column)
        EXPECT_EQ(header.sectionSize(column), widest(column)) << "column " << column;
    EXPECT_LT(header.sectionSize(StockListWidget::Code), withTheLongCode);
}

TEST_F(StockList, TheNextFetchReplacesTheKeptDay)
{
    serveAndList(u"20261211.log"_s, threeStocks());
    runChart();
    ASSERT_EQ(viewer->keptDay().stockCount(), 3);

    serveAndList(u"20261212.log"_s, dayLogOf({{u"444444"_s, 2}}));
    bool droppedBeforeTheFetch = false;
    QObject::connect(&viewer->keptDay(), &KeptDay::dropped, form,
                     [&] { droppedBeforeTheFetch = true; });
    runChart();
    EXPECT_TRUE(droppedBeforeTheFetch);
    EXPECT_EQ(viewer->keptDay().dayLogName(), u"20261212.log"_s);
    EXPECT_EQ(shownCodes(), QStringList{u"444444"_s});
}

TEST_F(StockList, KeptAfterAStoppedRun)
{
    serveAndList(u"20261211.log"_s, threeStocks());
    atStep(0, 2, [this] { ui.Button4->click(); });
    runChart();
    EXPECT_TRUE(viewer->keptDay().isKept());
    EXPECT_EQ(shownCodes().size(), 3);
}

class StockListPane : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
};

TEST_F(StockListPane, F2OpensWithTheKeyboardInTheFilterAndClosesBackToTheLayout)
{
    const QRect chartBefore = ui.Chart8->geometry();
    const int fileBefore = form->filePanelWidth();
    ui.Chart8->setFocus();
    QTest::keyClick(ui.Chart8, Qt::Key_F2);
    ASSERT_TRUE(viewer->review().list().isVisible());
    EXPECT_TRUE(viewer->review().list().filter().hasFocus());
    EXPECT_LT(ui.Chart8->width(), chartBefore.width());
    EXPECT_EQ(form->filePanelWidth(), fileBefore);
    EXPECT_EQ(viewer->review().list().geometry().right(), ui.Splitter1->rect().right());

    // F2 in the filter still closes: the filter has no use for it.
    QTest::keyClick(&viewer->review().list().filter(), Qt::Key_F2);
    EXPECT_FALSE(viewer->review().list().isVisible());
    QApplication::processEvents();
    EXPECT_EQ(ui.Chart8->geometry(), chartBefore);
    EXPECT_TRUE(ui.Chart8->hasFocus());
}

TEST_F(StockListPane, TheRunsFilePanelWidthsLeaveTheOpenListAlone)
{
    viewer->review().listPane().open();
    QApplication::processEvents();
    const int listWidth = viewer->review().list().width();
    form->setFilePanelWidth(1);
    QApplication::processEvents();
    EXPECT_EQ(viewer->review().list().width(), listWidth);
    form->setFilePanelWidth(170);
    QApplication::processEvents();
    EXPECT_EQ(form->filePanelWidth(), 170);
    EXPECT_EQ(viewer->review().list().width(), listWidth);
}

TEST_F(StockListPane, OpenStateAndWidthLiveInTheStateFile)
{
    viewer->review().listPane().open();
    QApplication::processEvents();
    // Wider than its columns need: the list opens again as wide as it was left.
    const int wide = viewer->review().list().sizeHint().width() + 90;
    const auto dragListTo = [this](int width) {
        QList<int> sizes = ui.Splitter1->sizes();
        const int grow = width - sizes[2];
        sizes[2] += grow;
        sizes[1] -= grow;
        ui.Splitter1->setSizes(sizes);
        QApplication::processEvents();
    };
    dragListTo(wide);
    ASSERT_EQ(viewer->review().list().width(), wide);
    viewer->review().listPane().close();

    StateFile written(statePath());
    EXPECT_FALSE(written.boolValue(u"stockList/open"_s, true));
    EXPECT_EQ(written.intValue(u"stockList/width"_s, 0), wide);

    viewer->review().listPane().open();
    QApplication::processEvents();
    EXPECT_EQ(viewer->review().list().width(), wide);

    // A new window opens with the list as the last one left it.
    restartViewer();
    QApplication::processEvents();
    EXPECT_TRUE(viewer->review().list().isVisible());
    EXPECT_EQ(viewer->review().list().width(), wide);

    // Left narrower than its columns, it opens again wide enough for every one of them.
    dragListTo(200);
    ASSERT_EQ(viewer->review().list().width(), 200);
    viewer->review().listPane().close();
    viewer->review().listPane().open();
    QApplication::processEvents();
    EXPECT_EQ(viewer->review().list().width(), viewer->review().list().sizeHint().width());
}

TEST_F(StockListPane, TheChartMenuOpensAndClosesTheList)
{
    QAction *entry = nullptr;
    for (QAction *action : viewer->chartMenu().menu().actions()) {
        if (action->text() == u"종목 목록"_s && action->shortcut() == QKeySequence(Qt::Key_F2))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isCheckable());
    entry->trigger();
    EXPECT_TRUE(viewer->review().list().isVisible());
    emit viewer->chartMenu().aboutToOpen(); // the ticks are read as the menu opens
    entry->trigger();
    EXPECT_FALSE(viewer->review().list().isVisible());
}

TEST_F(StockList, TheServerSettingsFileIsNeverWritten)
{
    serveAndList(u"20261211.log"_s, threeStocks());
    QFile settings(settingsFile.path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    const QDateTime modified = QFileInfo(settings).lastModified();

    viewer->review().listPane().open();
    runChart();
    viewer->review().listPane().close();

    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before);
    EXPECT_EQ(QFileInfo(settings).lastModified(), modified);
    EXPECT_NE(statePath(), settingsFile.path());
    EXPECT_TRUE(QFileInfo::exists(statePath()));
}

} // namespace
} // namespace velmorant::testing
