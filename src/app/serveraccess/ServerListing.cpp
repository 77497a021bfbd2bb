#include "app/serveraccess/ServerListing.h"

#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"

#include <QStringList>
#include <utility>

namespace velmorant {

void listLogFolder(FileListBox &list, NoticePanel &notice, const ServerAccess &access)
{
    const ServerSettings settings = access.loadSettings();
    // Logged out and released on every way out, before an error reaches the window.
    FtpClient client(settings, windowFtpCallbacks(), access.timeouts);
    {
        const NoticePanel::ConnectingNotice connecting(notice, settings.address());
        client.connect();
    }
    if (!client.isConnected())
        return;

    list.clear();
    const QList<DayLogName> names = client.listNames(); // changes to the log folder, then NLST
    for (const DayLogName &name : names)
        list.addItem(name); // each lands at its sorted place, its listed bytes kept with it
    // The greatest name in the list's order; -1 (nothing selected) for an empty folder.
    list.setCurrentRow(list.count() - 1);
    markServerListed();
}

} // namespace velmorant
