/*
 * Hands the text and its lifetime to the notice panel's own brief display.
 */
#include "app/BriefNotice.h"

#include "app/NoticePanel.h"

namespace velmorant {

void ShowBriefNotice(NoticePanel &notice, const QString &text, int ms)
{
    notice.showBriefly(text, ms);
}

} // namespace velmorant
