#pragma once

#include "daylog/DayLogNames.h"
#include "daylog/DayLogText.h"

#include <QList>
#include <QString>
#include <functional>

namespace velmorant {

// The log server as the viewer reaches it: the settings file of loadServerSettings(),
// one short session per call. Every failure, of the settings or of the server,
// throws ServerError, whose message never shows the password.

// The names of the log folder as the file list shows them: decoded as day logs are, in
// InDayLogNameOrder.
QList<DayLogName> ListServerLogNames();

struct ServerDayLog
{
    DayLogText log;
    QString summary; // how it came: from the cache, its new bytes only or whole (fetchSummary)
};

// One day log of the log folder, fetched in binary through the day-log cache the settings
// ask for (none when useCache is false) and decoded into lines. The name is the text
// ListServerLogNames shows: a listed name that is not UTF-8 on the server (CP949) is asked for
// by its own bytes. What the cache has to say (a damaged copy, a folder it cannot use) goes to
// note.
ServerDayLog FetchServerDayLog(const QString &name, bool useCache,
                               const std::function<void(const QString &)> &note);

} // namespace velmorant
