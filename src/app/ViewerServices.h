// What the viewer uses beyond its window: the log server's settings file and timeouts, the
// system's keyboard for the screenshot chord, the user's pictures folder, the system locale's
// number format and the viewer's own state file. The running program takes the system's; tests
// hand in their own.
#pragma once

#include "app/run/WindowRun.h"

#include <QString>

namespace velmorant {

struct ViewerServices
{
    ReplayServices replay; // its `access` is the server button's and following's too
    QString statePath;     // the viewer's own state file; empty for the default one
};

// The services of the running program.
ViewerServices systemViewerServices();
ReplayServices systemReplayServices();

// The number format of the system locale: its decimal separator, where it is one character.
NumberFormat systemNumberFormat();

} // namespace velmorant
