#include "ServerSource.h"

#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <algorithm>

namespace velmorant {

QStringList InFileListOrder(QStringList names)
{
    // Stable: the list places each name after its equals, in the order received.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList ListServerLogNames()
{
    return InFileListOrder(listLogNames(loadServerSettings()));
}

DayLogText FetchServerDayLog(const QString &name)
{
    return fetchDayLog(loadServerSettings(), name);
}

} // namespace velmorant
