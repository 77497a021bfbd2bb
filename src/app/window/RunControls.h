// Stop, pause, exit and Esc: each only sets the stop flag, flips the pause caption or
// enables the chart button again; a running replay reads them at its own pumps.
#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class QPushButton;

namespace velmorant {

class HandlerActivity;

// Pause button captions: the replay runs on the first and holds on the second.
inline QString pauseRunsCaption()
{
    return QStringLiteral(">>");
}
inline QString pauseHoldsCaption()
{
    return QStringLiteral("||");
}

class RunControls
{
public:
    RunControls(QPushButton &pauseButton, QPushButton &chartButton, HandlerActivity &activity);

    // How the program is ended; QCoreApplication::exit(0) unless replaced.
    void setEndProgram(std::function<void()> endProgram);

    void Button4Click(); // stop
    void Button1Click(); // stop, then end the program once the running handler has returned
    void Button2Click(); // pause toggle
    void FormKeyPress(const QKeyEvent &event);

    // A close of the window while a handler runs becomes an exit request; returns true when
    // the close must be refused for now.
    bool refuseCloseWhileRunning();

    // True while the pause button reads "||": a replay holds after its current line.
    bool pauseHolds() const;

    static bool isEscape(const QKeyEvent &event);

private:
    // What stop and exit share: the chart button enabled, the pause released, Listbreak "1".
    void stopReplay();

    QPushButton &m_pauseButton;
    QPushButton &m_chartButton;
    HandlerActivity &m_activity;
    std::function<void()> m_endProgram;
};

} // namespace velmorant
