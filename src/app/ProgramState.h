// Program-level state shared by the window's handlers and a running replay.
// Everything lives on the one user-interface thread, so plain values suffice.
#pragma once

#include <QString>
#include <QtGlobal>

namespace velmorant {

class Tmain_Form;

// Stop request: "0" at load, "1" asks a running replay to stop at its next line head.
// Only the exact text "1" counts as a request.
inline QString Listbreak = QStringLiteral("0");

// 0 until the first successful server listing, then 1 for good; the chart button refuses
// to run while it is 0.
inline qint32 FTP_Tag = 0;

// The one main window, set by start-up once it has been created.
inline Tmain_Form *main_Form = nullptr;

inline bool stopRequested()
{
    return Listbreak == u"1";
}

inline void requestStop()
{
    Listbreak = QStringLiteral("1");
}

} // namespace velmorant
