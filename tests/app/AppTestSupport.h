// Shared helpers of the window tests: a fresh main window per test, a clean program state,
// synthetic mouse drags on the splitter and a watcher that answers modal boxes.
#pragma once

#include "app/Viewer.h"
#include "app/window/MainForm.h"
#include "app/window/MainFormControls.h"

#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QSplitter;

namespace velmorant::testing {

// Listbreak "0", FTP_Tag 0, no pending end of the program.
void resetProgramState();

// The window's controls, found by their object names.
MainFormControls controlsOf(QWidget &form);

// The viewer built as the program builds it, its main window maximized, shown and exposed,
// and an end-of-program action that only counts.
class MainFormFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What the viewer is built with: no keyboard, a pictures folder of the test's own, and the
    // state file the test program names. Fixtures that serve day logs give their own.
    virtual ViewerServices viewerServices();
    // Ends the viewer, as the program's end does, and builds it again (a restart).
    void restartViewer();
    // Ends the viewer.
    void endViewer();

    std::unique_ptr<Viewer> viewer;
    Tmain_Form *form = nullptr; // the viewer's window
    MainFormControls ui;        // the form's controls
    int endProgramCalls = 0;

private:
    void buildViewer();
    QTemporaryDir m_pictures;
};

// Drags the splitter's handle so that the first pane becomes width pixels wide, with
// press, move and release events as a mouse would send them.
void dragSplitterTo(QSplitter &splitter, int width);

// What a modal message box showed before the watcher pressed its OK button.
struct SeenBox
{
    bool seen = false;
    QString text;
    QString title;
    int buttonCount = 0;
    bool hasOk = false;
    bool applicationModal = false;
    QRect frame;
};

// Waits (on real time, up to a few seconds) for the next modal message box, records it and
// closes it with OK. Start it before the code that opens the box.
class ModalBoxAnswerer
{
public:
    ModalBoxAnswerer();
    ~ModalBoxAnswerer();
    const SeenBox &box() const { return *m_seen; }

private:
    std::shared_ptr<SeenBox> m_seen;
    QPointer<QObject> m_timer;
};

} // namespace velmorant::testing
