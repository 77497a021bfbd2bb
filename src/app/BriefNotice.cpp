#include "app/BriefNotice.h"

#include "app/NoticePanel.h"

#include <QPointer>
#include <QTimer>

namespace velmorant {

void ShowBriefNotice(NoticePanel &notice, const QString &text, int ms)
{
    notice.showText(text);
    QTimer::singleShot(ms, &notice, [panel = QPointer<NoticePanel>(&notice), text] {
        if (panel && panel->text() == text)
            panel->hideNotice();
    });
}

} // namespace velmorant
