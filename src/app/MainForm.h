// The main window: wires the controls of the layout to the notice, the message box and the
// run controls. Its handlers carry the names of the window layout. The controls are the
// form's own; helpers get only the pieces they use.
#pragma once

#include "app/DataBox.h"
#include "app/MainFormControls.h"
#include "app/RunSettings.h"
#include "app/WindowRun.h"

#include <QWidget>
#include <functional>
#include <memory>

class QKeyEvent;

namespace velmorant {

class ChartMenu;
class DataBoxPanel;
class HeldReplaySteps;
class KeyPressWatcher;
class ReviewDay;
class StockListPanel;
class StockListPlace;
class LegendSwitch;
class ReplayPace;
class RunControls;
class ReviewControls;
class StepKeys;
class ViewerState;
class WindowKeys;

class Tmain_Form : public QWidget, private MainFormControls
{
    Q_OBJECT
public:
    explicit Tmain_Form(QWidget *parent = nullptr);
    ~Tmain_Form() override;

    // Shows text in the centred notice for ms milliseconds while the queue keeps flowing.
    void ShowNotice(const QString &text, int ms);
    // The modal box with one OK button, centred on the screen.
    void ShowMessage(const QString &text);

    int filePanelWidth() const;
    void setFilePanelWidth(int width);

    // The run settings as the controls stand now.
    RunSettings runSettings() const;

    // The pieces the server button and a chart run work with.
    FileListBox &fileList() { return *FileListBox1; }
    NoticePanel &notice() { return *Panel47; }
    ReplayWindow replayWindow(Chart &chart);
    ChartView &chart() { return *Chart8; }

    // The bodies of the chart and server buttons, plugged in by the replay and the server
    // listing. They run as active handlers: closing the window meanwhile becomes an exit
    // that waits for them. An error they let escape is shown with its own text.
    using ClickHandler = std::function<void()>;
    void setButton3ClickHandler(ClickHandler handler);
    void setButton93ClickHandler(ClickHandler handler);

    RunControls &runControls() { return *m_runControls; }
    // The viewer's own state file, the window's key table and the chart's right-click menu.
    ViewerState &viewerState() { return *m_viewerState; }
    WindowKeys &windowKeys() { return *m_windowKeys; }
    ChartMenu &chartMenu() { return *m_chartMenu; }
    // The step keys, bound in the key table, and what they move.
    StepKeys &stepKeys() { return *m_stepKeys; }
    // The review of the kept day: its stock list, a stock opened at leisure, the time box and
    // the chart's picture.
    ReviewControls &review() { return *m_review; }
    ReviewDay &reviewDay();
    StockListPanel &stockList();
    StockListPlace &stockListPlace();

    // The data box (F3) and the chart's legend, both opened from the chart's menu.
    DataBoxPanel &dataBox() { return *m_dataBox; }
    LegendSwitch &legendSwitch() { return *m_legendSwitch; }

    // Where a step of the chart comes from (its stock, day-log line and text), for the data
    // box; and the step the window shows while a replay holds or a stock is open, which the
    // box shows while the mouse is away from the chart's bands.
    void setStepSourceLookup(StepSourceLookup lookup);
    void setShownStep(std::optional<qsizetype> step);

    // The replay's pace, kept in the state file; `-` and `+` move it.
    ReplayPace &pace() { return *m_pace; }

    // The stock being replayed, as the step keys move it while a run holds, with the source of
    // its steps.
    HeldReplaySteps &heldReplay() { return *m_heldReplay; }

    void FormCreate();
    void FormResize();
    void FormKeyPress(const QKeyEvent &event);
    void Splitter1Moved();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button93Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();
    void connectStepSources();
    void onSplitterDragged();
    void runClickHandler(const ClickHandler &handler);
    void bindWindowKeys();

    std::unique_ptr<RunControls> m_runControls;
    std::unique_ptr<ViewerState> m_viewerState;
    ReplayPace *m_pace = nullptr;           // owned by the window
    WindowKeys *m_windowKeys = nullptr;     // owned by the window
    ChartMenu *m_chartMenu = nullptr;       // owned by the chart
    DataBoxPanel *m_dataBox = nullptr;      // owned by the window
    LegendSwitch *m_legendSwitch = nullptr; // owned by the chart
    std::unique_ptr<StepKeys> m_stepKeys;
    std::unique_ptr<HeldReplaySteps> m_heldReplay;
    std::unique_ptr<ReviewControls> m_review;
    int m_chartRuns = 0;           // Button3 handlers running (a run and runs inside its pumps)
    bool m_chartRunQueued = false; // a click made while a stopped run was still finishing
    KeyPressWatcher *m_escapeWatcher = nullptr;
    ClickHandler m_button3Handler;
    ClickHandler m_button93Handler;
};

} // namespace velmorant
