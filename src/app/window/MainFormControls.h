// Every control of the main window under its layout name, and the layout that builds them.
// The window owns them all for the life of the program.
#pragma once

#include <QPoint>
#include <QSize>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimeEdit;
class QWidget;

namespace velmorant {

class ChartView;
class CompactWrapLabel;
class FileListBox;
class NoticePanel;
class SpinEdit;

namespace layout {
inline constexpr QSize kDesignClientSize{1459, 755};
inline constexpr int kFilePanelWidth = 170;
inline constexpr int kSplitterWidth = 7;
inline constexpr int kSplitterMinPane = 30; // a pane dragged narrower snaps shut
inline constexpr int kControlBarHeight = 43;
inline constexpr QPoint kPauseButtonOffset{30, 35};
} // namespace layout

struct MainFormControls
{
    QFrame *Panel82 = nullptr;
    QFrame *Panel84 = nullptr;
    FileListBox *FileListBox1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    ChartView *Chart8 = nullptr;
    QPushButton *Button2 = nullptr;
    NoticePanel *Panel47 = nullptr;
    QFrame *Panel85 = nullptr;
    QPushButton *Button93 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button1 = nullptr;
    CompactWrapLabel *Label100 = nullptr;
    QTimeEdit *UTime1 = nullptr;
    QLabel *Label103 = nullptr;
    QTimeEdit *UTime2 = nullptr;
    QLabel *Label96 = nullptr;
    QLineEdit *Edit45 = nullptr;
    QCheckBox *CheckBox98 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label1 = nullptr;
    SpinEdit *SpinEdit1 = nullptr;
};

// Creates the controls inside form, in creation order, with their places, texts, fonts,
// states and tab order.
MainFormControls buildMainFormLayout(QWidget &form);

} // namespace velmorant
