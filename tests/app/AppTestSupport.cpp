/*
 * Shared helpers for the window tests. resetProgramState clears both the program state and the
 * active handlers. controlsOf finds every control by its object name and throws if one is missing.
 * MainFormFixture builds a fresh Viewer for each test, shows it maximized and waits for exposure,
 * then tears it down in reverse order. dragSplitterTo and ModalBoxAnswerer simulate a user's drag
 * and answer to a message box.
 */
#include "AppTestSupport.h"

#include "app/shell/HandlerActivity.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/CompactWrapLabel.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/RunControls.h"
#include "chart/ChartView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace velmorant::testing {

void resetProgramState()
{
    // Qualified, so this calls the program's function rather than recursing into this one of the
    // same name.
    velmorant::resetProgramState();
    activeHandlers().reset();
}

namespace {

template <typename Control> void find(QWidget &form, Control *&control, const char *name)
{
    // findChild searches all descendants and takes the first object of this type with the name.
    control = form.findChild<Control *>(QString::fromLatin1(name));
    if (!control)
        throw std::runtime_error(std::string("no control named ") + name);
}

} // namespace

MainFormControls controlsOf(QWidget &form)
{
    MainFormControls c;
// The macro stringizes the member name, so each field must match the control's object name
// exactly.
#define VELMORANT_FIND(name) find(form, c.name, #name)
    VELMORANT_FIND(Panel82);
    VELMORANT_FIND(Panel84);
    VELMORANT_FIND(FileListBox1);
    VELMORANT_FIND(Splitter1);
    VELMORANT_FIND(Chart8);
    VELMORANT_FIND(Button2);
    VELMORANT_FIND(Panel47);
    VELMORANT_FIND(Panel85);
    VELMORANT_FIND(Button93);
    VELMORANT_FIND(Button3);
    VELMORANT_FIND(Button4);
    VELMORANT_FIND(Button1);
    VELMORANT_FIND(Label100);
    VELMORANT_FIND(UTime1);
    VELMORANT_FIND(Label103);
    VELMORANT_FIND(UTime2);
    VELMORANT_FIND(Label96);
    VELMORANT_FIND(Edit45);
    VELMORANT_FIND(CheckBox98);
    VELMORANT_FIND(CheckBox1);
    VELMORANT_FIND(Label1);
    VELMORANT_FIND(SpinEdit1);
#undef VELMORANT_FIND
    return c;
}

void MainFormFixture::SetUp()
{
    // State is cleared before the viewer is built, so each test starts from the program's
    // defaults.
    resetProgramState();
    installFontSubstitutions();
    buildViewer();
}

ViewerServices MainFormFixture::viewerServices()
{
    ViewerServices services;
    services.replay.picturesFolder = m_pictures.filePath(u"Velmorant Viewer"_s);
    return services;
}

void MainFormFixture::buildViewer()
{
    viewer = std::make_unique<Viewer>(viewerServices());
    form = &viewer->window();
    ui = controlsOf(*form);
    // The end-of-program action only counts, so tests can check how often it was asked for.
    form->runControls().setEndProgram([this] { ++endProgramCalls; });
    form->showMaximized();
    // On failure ASSERT_TRUE returns from buildViewer at once; processEvents then delivers pending
    // show and layout events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QApplication::processEvents();
}

void MainFormFixture::endViewer()
{
    // form and ui are cleared before the viewer is destroyed, so no pointer into the freed window
    // remains.
    form = nullptr;
    ui = MainFormControls{};
    viewer.reset();
}

void MainFormFixture::restartViewer()
{
    endViewer();
    buildViewer();
}

void MainFormFixture::TearDown()
{
    endViewer();
    // Reset after the viewer ends, so anything its destruction changed does not carry into the
    // next test.
    resetProgramState();
}

namespace {

void sendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    // The event's button stays LeftButton even on release, where the held buttons are already
    // NoButton.
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

void dragSplitterTo(QSplitter &splitter, int width)
{
    QSplitterHandle *handle = splitter.handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const QPoint from = handle->mapToGlobal(grip);
    // The target x is width plus the grip offset, so the handle's left edge lands at width; the y
    // stays on the handle's row.
    const QPoint to = splitter.mapToGlobal(QPoint(width + grip.x(), handle->y() + grip.y()));
    sendMouse(handle, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A midway move first, so the splitter sees the drag in two steps.
    sendMouse(handle, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

ModalBoxAnswerer::ModalBoxAnswerer() : m_seen(std::make_shared<SeenBox>())
{
    // Parented to the application, so the timer lives on its own. m_timer is a QPointer and
    // becomes null once the timer is deleted.
    auto *timer = new QTimer(QApplication::instance());
    m_timer = timer;
    // The lambda holds its own share of SeenBox, so recording stays valid even if the answerer is
    // already gone.
    auto seen = m_seen;
    auto polls = std::make_shared<int>(0);
    timer->setInterval(10);
    // Polls every 10 ms and gives up after 500 empty polls, about 5 seconds.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, polls] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++*polls > 500)
                timer->deleteLater(); // nothing came: let the test fail on `seen`
            return;
        }
        // Stopped first, so this watcher answers only one box.
        timer->stop();
        seen->seen = true;
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->buttonCount = static_cast<int>(box->buttons().size());
        seen->hasOk = box->button(QMessageBox::Ok) != nullptr;
        seen->applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen->frame = box->frameGeometry();
        // A box without an OK button is rejected instead.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        timer->deleteLater();
    });
    timer->start();
}

ModalBoxAnswerer::~ModalBoxAnswerer()
{
    if (m_timer)
        m_timer->deleteLater();
}

} // namespace velmorant::testing
