// The main window: wires the controls of the layout to the notice, the message box and the
// run controls. Its handlers carry the names of the window layout. The controls are the
// form's own; helpers get only the pieces they use.
#pragma once

#include "app/MainFormControls.h"
#include "app/RunSettings.h"
#include "app/WindowRun.h"

#include <QWidget>
#include <functional>
#include <memory>

class QKeyEvent;

namespace velmorant {

class ChartMenu;
class HeldReplaySteps;
class KeyPressWatcher;
class RunControls;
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
    void onSplitterDragged();
    void runClickHandler(const ClickHandler &handler);

    std::unique_ptr<RunControls> m_runControls;
    std::unique_ptr<ViewerState> m_viewerState;
    WindowKeys *m_windowKeys = nullptr; // owned by the window
    ChartMenu *m_chartMenu = nullptr;   // owned by the chart
    std::unique_ptr<StepKeys> m_stepKeys;
    std::unique_ptr<HeldReplaySteps> m_heldReplay;
    int m_chartRuns = 0;           // Button3 handlers running (a run and runs inside its pumps)
    bool m_chartRunQueued = false; // a click made while a stopped run was still finishing
    KeyPressWatcher *m_escapeWatcher = nullptr;
    ClickHandler m_button3Handler;
    ClickHandler m_button93Handler;
};

} // namespace velmorant
