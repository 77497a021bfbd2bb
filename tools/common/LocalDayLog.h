#pragma once

#include "daylog/DayLogText.h"

#include <QString>
#include <QtGlobal>

namespace velmorant {

// A day log read from a local file: mapped where it lies when it is a regular file,
// read whole when it is a pipe. Anything else (a device such as /dev/zero, a folder)
// is refused before a byte is read.
struct LocalDayLog
{
    enum class Status { Read, Unreadable, OutOfMemory };
    Status status = Status::Read;
    DayLogText log;
    QString error;        // for Unreadable: why, for a message "cannot read FILE: why"
    qint64 sizeBytes = 0; // the file's size, or what was read of a pipe
};

LocalDayLog ReadLocalDayLog(const QString &path);

} // namespace velmorant
