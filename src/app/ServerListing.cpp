#include "app/ServerListing.h"

#include "app/FileListBox.h"
#include "app/MainForm.h"
#include "app/NoticePanel.h"
#include "app/ProgramState.h"
#include "app/UiPump.h"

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

void installServerListing(Tmain_Form &form, ServerAccess access)
{
    form.setButton93ClickHandler(
        [&list = form.fileList(), &notice = form.notice(), access = std::move(access)] {
            listLogFolder(list, notice, access);
        });
}

} // namespace velmorant
