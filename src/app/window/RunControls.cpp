#include "app/window/RunControls.h"

#include "app/shell/HandlerActivity.h"
#include "app/shell/ProgramState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <utility>

namespace velmorant {

namespace {

constexpr char16_t kEscape = 27;

void exitMessageLoop()
{
    QCoreApplication::exit(0);
}

} // namespace

RunControls::RunControls(QPushButton &pauseButton, QPushButton &chartButton,
                         HandlerActivity &activity)
    : m_pauseButton(pauseButton), m_chartButton(chartButton), m_activity(activity),
      m_endProgram(exitMessageLoop)
{
}

void RunControls::setEndProgram(std::function<void()> endProgram)
{
    m_endProgram = endProgram ? std::move(endProgram) : exitMessageLoop;
}

void RunControls::stopReplay()
{
    m_chartButton.setEnabled(true);
    m_pauseButton.setText(pauseRunsCaption());
    velmorant::requestStop();
}

void RunControls::Button4Click()
{
    stopReplay();
}

void RunControls::Button1Click()
{
    stopReplay();
    // Ending the loop now would also cut short the modal boxes of a replay that is still
    // unwinding; the program ends once every running handler has returned.
    m_activity.endProgramWhenIdle(m_endProgram);
}

void RunControls::Button2Click()
{
    const QString caption = m_pauseButton.text();
    if (caption == pauseHoldsCaption())
        m_pauseButton.setText(pauseRunsCaption());
    else if (caption == pauseRunsCaption())
        m_pauseButton.setText(pauseHoldsCaption());
}

void RunControls::FormKeyPress(const QKeyEvent &event)
{
    if (isEscape(event))
        velmorant::requestStop();
}

bool RunControls::refuseCloseWhileRunning()
{
    if (!m_activity.isActive())
        return false;
    // Closing must never leave a replay running behind a hidden window: treat it as exit.
    Button1Click();
    return true;
}

bool RunControls::pauseHolds() const
{
    return m_pauseButton.text() == pauseHoldsCaption();
}

bool RunControls::isEscape(const QKeyEvent &event)
{
    const QString text = event.text();
    return event.key() == Qt::Key_Escape || (text.size() == 1 && text.front() == kEscape);
}

} // namespace velmorant
