#include "export/ServerSource.h"

#include "server/DayLogCache.h"
#include "server/DayLogFetcher.h"
#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <algorithm>

namespace velmorant {

namespace {

// The listed name whose text is the one given. A name in plain ASCII has the same bytes in
// UTF-8 and in CP949, so only another name needs the listing.
DayLogName listedName(FtpClient &client, const QString &name)
{
    const DayLogName typed = DayLogNameFromText(name);
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return typed;
    for (const DayLogName &listed : client.listNames()) {
        if (listed.shown == name)
            return listed;
    }
    return typed; // not listed as such: asked for as typed, and the server says what it has
}

} // namespace

QList<DayLogName> ListServerLogNames()
{
    return InDayLogNameOrder(listLogNames(loadServerSettings()));
}

ServerDayLog FetchServerDayLog(const QString &name, bool useCache,
                               const std::function<void(const QString &)> &note)
{
    ServerSettings settings = loadServerSettings();
    settings.cacheEnabled = settings.cacheEnabled && useCache;
    const std::unique_ptr<DayLogCache> cache = dayLogCacheFor(settings, note);
    FtpClient client(settings);
    client.connect();
    const DayLogName listed = listedName(client, name);
    FetchedDayLog fetched = DayLogFetcher(client, cache.get()).fetch(listed);
    ServerDayLog result;
    result.summary = fetchSummary(listed, fetched);
    result.log = DayLogText::fromBytes(std::move(fetched.bytes));
    return result;
}

} // namespace velmorant
