// Program-level state shared by the window's handlers and a running replay.
// Everything lives on the one user-interface thread, so plain values suffice; they are
// written only through the functions below.
#pragma once

#include <QString>
#include <QtGlobal>

namespace velmorant {

class Tmain_Form;

// The stop flag: "0" at load, "1" asks a running replay to stop at its next line head.
// Only the exact text "1" counts as a request.
const QString &Listbreak();
bool stopRequested();
void requestStop();      // Listbreak := "1"
void clearStopRequest(); // Listbreak := "0"

// 0 until the first successful server listing, then 1 for good; the chart button refuses
// to run while it is 0.
qint32 FTP_Tag();
void markServerListed(); // FTP_Tag := 1

// Both values as at load ("0" and 0), for a fresh start of the window's tests.
void resetProgramState();

// The one main window, set by start-up once it has been created.
inline Tmain_Form *main_Form = nullptr;

} // namespace velmorant
