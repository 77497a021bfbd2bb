/*
 * Builds every control of the main window as a child of the form and returns pointers to them in
 * MainFormControls. The form gets its font and design size first, then a vertical layout with two
 * parts. The chart area stretches and holds a splitter with the file pane and the chart, with the
 * pause button floating above it. The control bar below has a fixed height. The notice is created
 * between the two, outside the layout, and is raised last so it lies above both.
 */
#include "app/widgets/CompactWrapLabel.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "app/widgets/TimePicker.h"
#include "app/window/MainFormControls.h"
#include "app/window/RunControls.h"
#include "chart/ChartView.h"
#include "replay/StockGrouping.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Every control is made through this, so its object name always matches its field name in
// MainFormControls.
template <typename Widget, typename... Args> Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// A panel without bevel and with one flat border; the style sheet draws it by this mark.
QFrame *flatPanel(const QString &name, QWidget *parent, const char *kind = "true")
{
    auto *panel = named<QFrame>(name, parent);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Plain);
    panel->setLineWidth(1);
    // Panel82 keeps the default "true" while the control bar passes "bar", so the style sheet can
    // tell the two panels apart by this value.
    panel->setProperty("velmorantPanel", QString::fromLatin1(kind));
    return panel;
}

QPushButton *barButton(const QString &name, const QString &text, QRect place, QWidget *bar)
{
    auto *button = named<QPushButton>(name, text, bar);
    // The rectangle is in the bar's pixels; the bar has no layout, so these places are final.
    button->setGeometry(place);
    button->setAutoDefault(false);
    // A click leaves the keyboard where it was (the chart's keys keep working); Tab still
    // reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *autoSizeLabel(const QString &name, const QString &text, QPoint place, QWidget *bar,
                      const QFont *font = nullptr)
{
    auto *label = named<QLabel>(name, text, bar);
    if (font)
        label->setFont(*font);
    label->move(place);
    // Sized after the font is set, so the label's box fits the text in that font.
    label->adjustSize();
    return label;
}

TimePicker *timePicker(const QString &name, QTime time, QRect place, QWidget *bar)
{
    auto *picker = named<TimePicker>(name, time, bar);
    // Three sections (hour, minute and second) are what the picker's field selection steps
    // through.
    picker->setDisplayFormat(u"HH:mm:ss"_s);
    picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    picker->setFont(pixelFont(gulimFaceName(), kControlFontPixels));
    picker->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    picker->setGeometry(place);
    return picker;
}

QCheckBox *checkBox(const QString &name, const QString &text, QRect place, QWidget *bar)
{
    auto *box = named<QCheckBox>(name, text, bar);
    // Both boxes start checked, so a first run captures after each stock and pauses between
    // stocks.
    box->setChecked(true);
    box->setGeometry(place);
    box->setFocusPolicy(Qt::TabFocus); // as the bar's buttons
    return box;
}

void buildFilePane(MainFormControls &c)
{
    c.Panel84 = named<QFrame>(u"Panel84"_s, c.Splitter1);
    c.Panel84->setFrameShape(QFrame::NoFrame);
    // One pixel is the narrowest the pane may be, so a snapped-shut pane keeps a sliver.
    c.Panel84->setMinimumWidth(1);
    auto *paneLayout = new QVBoxLayout(c.Panel84);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    c.FileListBox1 = named<FileListBox>(u"FileListBox1"_s, c.Panel84);
    // Without this the list's own minimum would set the pane's through the layout and keep it
    // wider than one pixel.
    c.FileListBox1->setMinimumWidth(1);
    paneLayout->addWidget(c.FileListBox1);
    // Lists the *.log files of the working directory the program started in.
    c.FileListBox1->fillFromFolder(QDir::current(), u"*.log"_s);
}

void buildChartArea(MainFormControls &c, QWidget &form)
{
    c.Panel82 = flatPanel(u"Panel82"_s, &form);
    auto *areaLayout = new QHBoxLayout(c.Panel82);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);

    c.Splitter1 = named<QSplitter>(u"Splitter1"_s, Qt::Horizontal, c.Panel82);
    c.Splitter1->setHandleWidth(layout::kSplitterWidth);
    // A drag can never shrink a pane to nothing; the form's snap to shut stops at the one-pixel
    // minimum instead.
    c.Splitter1->setChildrenCollapsible(false);
    areaLayout->addWidget(c.Splitter1);

    buildFilePane(c);
    c.Splitter1->addWidget(c.Panel84);

    c.Chart8 = named<ChartView>(u"Chart8"_s, c.Splitter1);
    c.Chart8->setFocusPolicy(Qt::ClickFocus);
    c.Splitter1->addWidget(c.Chart8);
    // The file pane keeps its width; the chart takes whatever the window gains or loses.
    c.Splitter1->setStretchFactor(0, 0);
    c.Splitter1->setStretchFactor(1, 1);
    // Only a first split; the form sets the pane's exact width when it is built.
    c.Splitter1->setSizes({layout::kFilePanelWidth, layout::kDesignClientSize.width()});

    // Created after the chart so that it floats above it.
    c.Button2 = named<QPushButton>(u"Button2"_s, pauseRunsCaption(), c.Panel82);
    c.Button2->setAutoDefault(false);
    c.Button2->setFocusPolicy(Qt::TabFocus); // as the bar's buttons
    // Only sized here: the form moves it to the chart's top left plus (30, 35) on every resize.
    c.Button2->resize(60, 27);
    c.Button2->raise();
}

void buildControlBar(MainFormControls &c, QWidget &form)
{
    c.Panel85 = flatPanel(u"Panel85"_s, &form, "bar");
    // 43 pixels whatever the window's height; only the chart area grows or shrinks.
    c.Panel85->setFixedHeight(layout::kControlBarHeight);
    c.Panel85->setAutoFillBackground(true);
    QWidget *bar = c.Panel85;

    // Places are x, y, width, height in the bar; the wider gap before 종료 (207 to 231) keeps exit
    // apart from the chart buttons.
    c.Button93 = barButton(u"Button93"_s, u"서버접속"_s, {5, 4, 65, 27}, bar);
    c.Button3 = barButton(u"Button3"_s, u"챠트실행"_s, {76, 5, 65, 27}, bar);
    c.Button4 = barButton(u"Button4"_s, u"챠트중단"_s, {142, 5, 65, 27}, bar);
    c.Button1 = barButton(u"Button1"_s, u"종료"_s, {231, 5, 65, 27}, bar);

    const QFont gulimche = pixelFont(gulimcheFaceName(), kControlFontPixels);
    c.Label100 = named<CompactWrapLabel>(u"Label100"_s, u"시간"_s, bar);
    c.Label100->setFont(gulimche);
    c.Label100->setGeometry(304, 6, 14, 26);

    // Seeded from the default window; runSettings reads both pickers as the run's inclusive time
    // range.
    c.UTime1 = timePicker(u"UTime1"_s, DefaultTimeWindow().from, {322, 9, 76, 21}, bar);
    c.Label103 = autoSizeLabel(u"Label103"_s, u"~"_s, {402, 11}, bar);
    c.UTime2 = timePicker(u"UTime2"_s, DefaultTimeWindow().to, {415, 9, 76, 21}, bar);
    c.Label96 = autoSizeLabel(u"Label96"_s, u"종목번호"_s, {496, 14}, bar, &gulimche);

    c.Edit45 = named<QLineEdit>(u"Edit45"_s, bar);
    c.Edit45->setGeometry(555, 10, 279, 21);

    c.CheckBox98 = checkBox(u"CheckBox98"_s, u" 화면캡쳐 "_s, {840, 13, 71, 17}, bar);
    c.CheckBox1 = checkBox(u"CheckBox1"_s, u"중간정지"_s, {913, 13, 71, 17}, bar);
    c.Label1 = autoSizeLabel(u"Label1"_s, u"종목갯수"_s, {990, 14}, bar, &gulimche);

    c.SpinEdit1 = named<SpinEdit>(u"SpinEdit1"_s, bar);
    // Five stocks per run unless changed; the run reads it as stockLimit, where 0 means no limit.
    c.SpinEdit1->setValue(5);
    c.SpinEdit1->setGeometry(1048, 9, 40, 24);

    // Tab order 0, 1, 2, 5, 6, 7, 8, 9; the pickers are no tab stops.
    QWidget::setTabOrder(c.Button3, c.Button93);
    QWidget::setTabOrder(c.Button93, c.Edit45);
    QWidget::setTabOrder(c.Edit45, c.CheckBox98);
    QWidget::setTabOrder(c.CheckBox98, c.CheckBox1);
    QWidget::setTabOrder(c.CheckBox1, c.Button1);
    QWidget::setTabOrder(c.Button1, c.Button4);
    QWidget::setTabOrder(c.Button4, c.SpinEdit1);
}

void buildNotice(MainFormControls &c, QWidget &form)
{
    // Starts hidden and parented to the form, not to the chart area and not to its layout, so it
    // can lie over the chart without being laid out.
    c.Panel47 = named<NoticePanel>(u"Panel47"_s, &form);
    c.Panel47->setText(u"Panel47"_s);
    c.Panel47->setFont(pixelFont(gulimFaceName(), kControlFontPixels));
    c.Panel47->setGeometry(8, 128, 88, 42);
    c.Panel47->hide();
}

} // namespace

MainFormControls buildMainFormLayout(QWidget &form)
{
    // Set before any child exists, so every control inherits this font unless it sets its own.
    form.setFont(pixelFont(formFaceName(), kFormFontPixels));
    form.resize(layout::kDesignClientSize);

    MainFormControls c;
    auto *formLayout = new QVBoxLayout(&form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    buildChartArea(c, form);
    buildNotice(c, form);
    buildControlBar(c, form);
    // At the design size the chart area gets 755 − 43 = 712 pixels of height.
    formLayout->addWidget(c.Panel82, 1);
    formLayout->addWidget(c.Panel85, 0);

    // The notice lies above the chart area.
    c.Panel47->raise();
    // Returned by value; the widgets themselves belong to the form's child tree.
    return c;
}

} // namespace velmorant
