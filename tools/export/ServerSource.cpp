#include "export/ServerSource.h"

#include "daylog/DayLogNames.h"
#include "server/FtpClient.h"
#include "server/ServerSettings.h"

namespace velmorant {

QStringList ListServerLogNames()
{
    return InDayLogNameOrder(listLogNames(loadServerSettings()));
}

DayLogText FetchServerDayLog(const QString &name)
{
    return DayLogText::fromBytes(fetchLogBytes(loadServerSettings(), name));
}

} // namespace velmorant
