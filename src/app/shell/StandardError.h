// The window's notes for whoever reads the program's standard error: the English accounts the
// user is not shown (libcurl's detail, a line's reason, a picture that could not be written).
#pragma once

#include <QString>

namespace velmorant {

// Writes "velmorant-viewer: <text>" as one line and flushes it.
void NoteOnStandardError(const QString &text);

} // namespace velmorant
