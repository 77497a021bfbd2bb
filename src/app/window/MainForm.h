// The main window: its controls as the layout names them, the handlers of those controls, the
// notice and the message box. It is a view: the features (the run, the review, the panels over
// the chart, following, the server access) are built beside it by the viewer's composition root
// and plug the bodies of the chart and server buttons in; the window knows none of them.
#pragma once

#include "app/window/MainFormControls.h"
#include "app/window/RunSettings.h"

#include <QWidget>
#include <functional>
#include <memory>

class QKeyEvent;

namespace velmorant {

class KeyPressWatcher;
class RunControls;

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

    // The controls the features are built on.
    ChartView &chart() { return *Chart8; }
    NoticePanel &notice() { return *Panel47; }
    FileListBox &fileList() { return *FileListBox1; }
    QSplitter &chartSplitter() { return *Splitter1; }
    QPushButton &chartButton() { return *Button3; }
    RunControls &runControls() { return *m_runControls; }

    // The bodies of the chart and server buttons, plugged in by the composition root. They run
    // as active handlers: closing the window meanwhile becomes an exit that waits for them. An
    // error they let escape is shown with its own text.
    using ClickHandler = std::function<void()>;
    void setButton3ClickHandler(ClickHandler handler);
    void setButton93ClickHandler(ClickHandler handler);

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
    int m_chartRuns = 0;           // Button3 handlers running (a run and runs inside its pumps)
    bool m_chartRunQueued = false; // a click made while a stopped run was still finishing
    KeyPressWatcher *m_escapeWatcher = nullptr;
    ClickHandler m_button3Handler;
    ClickHandler m_button93Handler;
};

} // namespace velmorant
