// The main window as laid out: names, kinds, parents, places, texts, states, fonts, tab
// order, the floating pause button and the file pane's splitter.
#include "AppTestSupport.h"
#include "app/widgets/CompactWrapLabel.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

class MainFormLayout : public MainFormFixture
{
protected:
    // The pause button sits 30 px right of and 35 px below the chart's top-left corner, mapped
    // into Panel82, the button's parent; with the chart at x 177 and y 0 in Panel82, that is (207,
    // 35).
    QPoint expectedPauseButtonPlace() const
    {
        return ui.Chart8->mapTo(ui.Panel82, QPoint(0, 0)) + QPoint(30, 35);
    }
};

TEST_F(MainFormLayout, OpensMaximizedWithItsCaptionAndDesignSize)
{
    EXPECT_EQ(form->objectName(), u"main_Form"_s);
    EXPECT_EQ(form->windowTitle(), u"Velmorant Viewer"_s);
    EXPECT_TRUE(form->isMaximized());
    // normalGeometry keeps the design size even while the window is maximized.
    EXPECT_EQ(form->normalGeometry().size(), QSize(1459, 755));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->font().family(), u"Segoe UI"_s);
}

TEST_F(MainFormLayout, ChartFillsEverythingRightOfTheSplitterAboveTheControlBar)
{
    // The control bar is 43 px high and spans the full width at the window's bottom, and Panel82
    // runs from the top down to just above it.
    EXPECT_EQ(ui.Panel85->height(), 43);
    EXPECT_EQ(ui.Panel85->geometry().bottom(), form->rect().bottom());
    EXPECT_EQ(ui.Panel85->width(), form->width());
    EXPECT_EQ(ui.Panel82->geometry().bottom() + 1, ui.Panel85->y());
    EXPECT_EQ(ui.Panel82->y(), 0);

    EXPECT_EQ(form->filePanelWidth(), 170);
    EXPECT_EQ(ui.Panel84->width(), 170);
    EXPECT_EQ(ui.Splitter1->handleWidth(), 7);
    const QRect chart = ui.Chart8->geometry();
    // The chart starts right after the 170 px file pane and the 7 px splitter handle: 170 + 7 =
    // 177.
    EXPECT_EQ(chart.left(), 170 + 7);
    EXPECT_EQ(chart.right(), ui.Splitter1->rect().right());
    EXPECT_EQ(chart.height(), ui.Splitter1->height());
    EXPECT_TRUE(ui.Chart8->isVisible());
}

TEST_F(MainFormLayout, HasNoGridWidget)
{
    EXPECT_EQ(form->findChild<QWidget *>(u"Nsg8"_s), nullptr);
}

// One row per control: its object name, a class it must inherit, its parent's object name, its
// geometry and its text; a null text skips the text check.
struct ControlRow
{
    const char *name;
    const char *className;
    const char *parent;
    QRect place; // an empty rect: not checked
    const char16_t *text;
};

void PrintTo(const ControlRow &row, std::ostream *os)
{
    *os << row.name;
}

class ControlTable : public MainFormLayout, public ::testing::WithParamInterface<ControlRow>
{
};

// Reads the shown text by widget kind; any other kind gives an empty string, which only a row
// whose text is u"" would match.
QString textOf(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text();
    return {};
}

TEST_P(ControlTable, StandsInItsPlaceWithItsText)
{
    const ControlRow &row = GetParam();
    auto *widget = form->findChild<QWidget *>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    // inherits also accepts subclasses, so a widget of a derived class still matches its row.
    EXPECT_TRUE(widget->inherits(row.className)) << widget->metaObject()->className();
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    // An empty place means the geometry is not checked; the auto-sized labels are checked by
    // position instead at 898.
    if (!row.place.isEmpty()) {
        EXPECT_EQ(widget->geometry(), row.place);
    }
    if (row.text) {
        EXPECT_EQ(textOf(widget), QString::fromUtf16(row.text));
    }
}

// Each instance is named after its control, so a failure names the widget.
INSTANTIATE_TEST_SUITE_P(
    EveryControl, ControlTable,
    ::testing::Values(
        ControlRow{"Panel82", "QFrame", "main_Form", {}, nullptr},
        ControlRow{"Panel84", "QFrame", "Splitter1", {}, nullptr},
        ControlRow{"FileListBox1", "QListWidget", "Panel84", {}, nullptr},
        ControlRow{"Splitter1", "QSplitter", "Panel82", {}, nullptr},
        ControlRow{"Chart8", "velmorant::ChartView", "Splitter1", {}, nullptr},
        ControlRow{"Button2", "QPushButton", "Panel82", {}, u">>"},
        ControlRow{"Panel47", "QLabel", "main_Form", {8, 128, 88, 42}, u"Panel47"},
        ControlRow{"Panel85", "QFrame", "main_Form", {}, nullptr},
        ControlRow{"Button93", "QPushButton", "Panel85", {5, 4, 65, 27}, u"서버접속"},
        ControlRow{"Button3", "QPushButton", "Panel85", {76, 5, 65, 27}, u"챠트실행"},
        ControlRow{"Button4", "QPushButton", "Panel85", {142, 5, 65, 27}, u"챠트중단"},
        ControlRow{"Button1", "QPushButton", "Panel85", {231, 5, 65, 27}, u"종료"},
        ControlRow{"Label100", "QLabel", "Panel85", {304, 6, 14, 26}, u"시간"},
        ControlRow{"UTime1", "QTimeEdit", "Panel85", {322, 9, 76, 21}, u"09:00:00"},
        ControlRow{"Label103", "QLabel", "Panel85", {}, u"~"},
        ControlRow{"UTime2", "QTimeEdit", "Panel85", {415, 9, 76, 21}, u"15:00:00"},
        ControlRow{"Label96", "QLabel", "Panel85", {}, u"종목번호"},
        ControlRow{"Edit45", "QLineEdit", "Panel85", {555, 10, 279, 21}, u""},
        ControlRow{"CheckBox98", "QCheckBox", "Panel85", {840, 13, 71, 17}, u" 화면캡쳐 "},
        ControlRow{"CheckBox1", "QCheckBox", "Panel85", {913, 13, 71, 17}, u"중간정지"},
        ControlRow{"Label1", "QLabel", "Panel85", {}, u"종목갯수"},
        ControlRow{"SpinEdit1", "QSpinBox", "Panel85", {1048, 9, 40, 24}, u"5"}),
    [](const ::testing::TestParamInfo<ControlRow> &info) { return std::string(info.param.name); });

// Auto-sized labels have a fixed position only; their width must reach at least their size hint so
// that their text is not cut off.
TEST_F(MainFormLayout, AutoSizedLabelsStartAtTheirPlaces)
{
    EXPECT_EQ(ui.Label103->pos(), QPoint(402, 11));
    EXPECT_EQ(ui.Label96->pos(), QPoint(496, 14));
    EXPECT_EQ(ui.Label1->pos(), QPoint(990, 14));
    for (const QLabel *label : {ui.Label103, ui.Label96, ui.Label1})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
}

TEST_F(MainFormLayout, InitialStates)
{
    EXPECT_TRUE(ui.CheckBox98->isChecked());
    EXPECT_TRUE(ui.CheckBox1->isChecked());
    EXPECT_TRUE(ui.Button3->isEnabled());
    EXPECT_TRUE(ui.Button2->isVisible());
    EXPECT_FALSE(ui.Panel47->isVisible());

    for (const QTimeEdit *picker : {ui.UTime1, ui.UTime2}) {
        EXPECT_EQ(picker->displayFormat(), u"HH:mm:ss"_s);
        EXPECT_EQ(picker->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
        // The time pickers take no tab focus, which is why they are missing from the tab order at
        // 961.
        EXPECT_FALSE(picker->focusPolicy() & Qt::TabFocus) << "the pickers are no tab stops";
    }
    EXPECT_EQ(ui.UTime1->time(), QTime(9, 0, 0));
    EXPECT_EQ(ui.UTime2->time(), QTime(15, 0, 0));

    EXPECT_EQ(ui.SpinEdit1->value(), 5);
    // The spin box's range is the whole int range, so it clamps no value.
    EXPECT_EQ(ui.SpinEdit1->minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(ui.SpinEdit1->maximum(), std::numeric_limits<int>::max());

    EXPECT_EQ(ui.FileListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(ui.Panel47->alignment(), Qt::AlignCenter);
}

// Each widget's font names a family and a pixel size; QFontInfo then gives the face actually used,
// and that face must support Korean.
TEST_F(MainFormLayout, NamedFacesResolveToFacesThatWriteKorean)
{
    struct Expected
    {
        const QWidget *widget;
        QString family;
        int pixels;
    };
    const Expected rows[] = {
        {form, formFaceName(), 12},
        {ui.Button3, formFaceName(), 12},
        {ui.Label100, gulimcheFaceName(), 13},
        {ui.Label96, gulimcheFaceName(), 13},
        {ui.Label1, gulimcheFaceName(), 13},
        {ui.UTime1, gulimFaceName(), 13},
        {ui.UTime2, gulimFaceName(), 13},
        {ui.Panel47, gulimFaceName(), 13},
    };
    for (const Expected &row : rows) {
        SCOPED_TRACE(row.widget->objectName().toStdString());
        EXPECT_EQ(row.widget->font().family(), row.family);
        EXPECT_EQ(row.widget->font().pixelSize(), row.pixels);
        const QString used = QFontInfo(row.widget->font()).family();
        EXPECT_TRUE(QFontDatabase::writingSystems(used).contains(QFontDatabase::Korean))
            << used.toStdString();
    }
}

TEST_F(MainFormLayout, TabOrderFollowsTheBar)
{
    const QList<QWidget *> expected{ui.Button3,   ui.Button93, ui.Edit45,  ui.CheckBox98,
                                    ui.CheckBox1, ui.Button1,  ui.Button4, ui.SpinEdit1};
    QList<QWidget *> seen;
    QWidget *widget = ui.Button3;
    // The walk follows nextInFocusChain from Button3 and records each expected widget the first
    // time it is met; other widgets may lie in between, and the 200-step bound ends the walk if
    // the chain loops without reaching them all.
    for (int step = 0; step < 200 && seen.size() < expected.size(); ++step) {
        if (expected.contains(widget) && !seen.contains(widget))
            seen.append(widget);
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(MainFormLayout, PauseButtonFloatsOverTheChartCorner)
{
    EXPECT_EQ(ui.Button2->size(), QSize(60, 27));
    EXPECT_EQ(ui.Button2->pos(), expectedPauseButtonPlace());
    const QPoint centre = ui.Button2->geometry().center();
    // childAt at the button's centre returns the button, so it lies above the chart there.
    EXPECT_EQ(ui.Panel82->childAt(centre), ui.Button2) << "the button lies above the chart";
}

TEST_F(MainFormLayout, PauseButtonFollowsWindowResizes)
{
    // showNormal leaves the maximized state, so that resize takes effect.
    form->showNormal();
    for (const QSize size : {QSize(1000, 600), QSize(700, 400), QSize(1459, 755)}) {
        form->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(ui.Button2->pos(), expectedPauseButtonPlace()) << size.width();
    }
}

TEST_F(MainFormLayout, PauseButtonFollowsTheChartWhenThePaneWidthChanges)
{
    // The widths include 1, the snapped width, and 45, below the design width of 170.
    for (const int width : {300, 1, 170, 45}) {
        form->setFilePanelWidth(width);
        QApplication::processEvents();
        ASSERT_EQ(form->filePanelWidth(), width);
        EXPECT_EQ(ui.Button2->pos(), expectedPauseButtonPlace()) << width;
    }
}

struct DragCase
{
    int dragTo;
    int expectedWidth;
};

class SplitterDrag : public MainFormLayout, public ::testing::WithParamInterface<DragCase>
{
};

// A drag to below 30 px snaps the pane to 1 px; from 30 on, the pane follows the handle, and the
// chart starts at the width plus the 7 px handle.
TEST_P(SplitterDrag, PaneSnapsShutToOnePixelOrFollowsTheHandle)
{
    dragSplitterTo(*ui.Splitter1, GetParam().dragTo);
    EXPECT_EQ(form->filePanelWidth(), GetParam().expectedWidth);
    EXPECT_EQ(ui.Chart8->x(), GetParam().expectedWidth + 7);
    EXPECT_EQ(ui.Button2->pos(), expectedPauseButtonPlace());
}

// 29 and 30 lie on either side of the snap point: 29 gives 1, while 30 gives 30.
INSTANTIATE_TEST_SUITE_P(Targets, SplitterDrag,
                         ::testing::Values(DragCase{0, 1}, DragCase{1, 1}, DragCase{2, 1},
                                           DragCase{10, 1}, DragCase{29, 1}, DragCase{30, 30},
                                           DragCase{120, 120}, DragCase{400, 400}));

TEST_F(MainFormLayout, SnappedPaneCanBeDraggedBack)
{
    dragSplitterTo(*ui.Splitter1, 5);
    ASSERT_EQ(form->filePanelWidth(), 1);
    // The handle stays visible when the pane is snapped, so it can still be grabbed and dragged
    // back.
    EXPECT_TRUE(ui.Splitter1->handle(1)->isVisible());
    dragSplitterTo(*ui.Splitter1, 200);
    EXPECT_EQ(form->filePanelWidth(), 200);
    EXPECT_TRUE(ui.FileListBox1->isVisible());
}

TEST_F(MainFormLayout, PaneKeepsItsWidthWhenTheWindowResizes)
{
    dragSplitterTo(*ui.Splitter1, 250);
    form->showNormal();
    form->resize(1200, 700);
    QApplication::processEvents();
    // The pane keeps the width it was dragged to while the chart takes up the change in window
    // size.
    EXPECT_EQ(form->filePanelWidth(), 250);
}

TEST(MainFormStartFolder, FileListShowsTheWorkingFoldersLogNamesSortedIgnoringCase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString &name :
         {u"b.log"_s, u"A.log"_s, u"c.LOG"_s, u"notes.txt"_s, u"20240105.log"_s, u"x.log.bak"_s}) {
        // Opening in WriteOnly creates each file empty; only the names matter.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder named folder.log must not be listed, only files.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.log"_s));

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The form reads the current folder while it is built, so the folder is set just for its
    // construction and then restored.
    Tmain_Form form;
    QDir::setCurrent(previous);

    // Only names ending in .log in any case are kept, so notes.txt and x.log.bak are dropped;
    // ignoring case, digits sort before letters, so 20240105.log comes first.
    EXPECT_EQ(controlsOf(form).FileListBox1->names(),
              (QStringList{u"20240105.log"_s, u"A.log"_s, u"b.log"_s, u"c.LOG"_s}));
}

TEST(FileListBoxOrder, NamesAddedLaterKeepAscendingOrderIgnoringCase)
{
    FileListBox list;
    list.addItems({u"20240110.log"_s, u"b.LOG"_s, u"20240102.log"_s, u"a.log"_s, u"B.log"_s,
                   u"c.log"_s, u"20240103.LOG"_s});
    const QStringList names = list.names();
    ASSERT_EQ(names.size(), 7);
    // b.LOG and B.log compare equal when case is ignored, so only a non-decreasing order is
    // checked between neighbours.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LE(QString::compare(names[i - 1], names[i], Qt::CaseInsensitive), 0)
            << names[i - 1].toStdString() << " / " << names[i].toStdString();
    EXPECT_EQ(names.first(), u"20240102.log"_s);
    EXPECT_EQ(names.last(), u"c.log"_s);
}

} // namespace
} // namespace velmorant::testing
