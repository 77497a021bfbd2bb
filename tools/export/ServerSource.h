#pragma once

#include "daylog/DayLogText.h"

#include <QString>
#include <QStringList>

namespace velmorant {

// The log server as the viewer reaches it: the settings file of loadServerSettings(),
// one short session per call. Every failure, of the settings or of the server,
// throws ServerError, whose message never shows the password.

// The names of the log folder, in the file list's order (InDayLogNameOrder).
QStringList ListServerLogNames();

// One day log of the log folder, fetched whole in binary and decoded into lines.
DayLogText FetchServerDayLog(const QString &name);

} // namespace velmorant
