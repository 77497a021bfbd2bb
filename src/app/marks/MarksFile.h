// One day log's marks on disk: a small JSON file of their own in the marks folder beside the
// viewer's state, named by the day log's hash name (its server, folder and name), so a name
// from the server never becomes a path. Written whole to a temporary file and renamed into
// place, so a crash never leaves half a file; the folder and the files are the user's alone
// where the system has owners and modes.
//
//   {"dayLog": "20261214.log",
//    "marks": [{"lineNumber": 1234, "code": "005930", "step": 12, "time": "09:31:05",
//               "note": "..."}]}
//
// The line number counts from 1, as the data box and the marks list show it.
#pragma once

#include "app/marks/DayMarks.h"

#include <QString>

namespace velmorant {

// <folder>/<hash name>.json
QString MarksFilePath(const QString &folder, const QString &hashName);

struct MarksRead
{
    DayMarks marks;
    // Why the file could not be read, for the notice; empty when it was read or is not there.
    // A file that cannot be read is set aside under a name of its own (<path>.unreadable, or
    // .unreadable-2 and on when that is taken) so that nothing written later loses what it held.
    QString problem;
    // False when a file that could not be read could not be set aside either: writing the marks
    // would overwrite it, so they are not written.
    bool writable = true;
};

MarksRead ReadMarksFile(const QString &path);

// Writes the marks (the day log's shown name goes along for whoever opens the file); the
// problem for the notice, empty when written.
QString WriteMarksFile(const QString &path, const QString &dayLogName, const DayMarks &marks);

} // namespace velmorant
