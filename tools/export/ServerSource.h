#pragma once

#include "daylog/DayLogNames.h"
#include "daylog/DayLogText.h"

#include <QList>
#include <QString>

namespace velmorant {

// The log server as the viewer reaches it: the settings file of loadServerSettings(),
// one short session per call. Every failure, of the settings or of the server,
// throws ServerError, whose message never shows the password.

// The names of the log folder as the file list shows them: decoded as day logs are, in
// InDayLogNameOrder.
QList<DayLogName> ListServerLogNames();

// One day log of the log folder, fetched whole in binary and decoded into lines. The name is
// the text ListServerLogNames shows: a listed name that is not UTF-8 on the server (CP949)
// is asked for by its own bytes.
DayLogText FetchServerDayLog(const QString &name);

} // namespace velmorant
