// A notice that follows a key the user pressed (a picture saved, a line that failed): shown at
// once in the notice's place without a wait, so the keys stay live, and gone by itself after
// `ms` unless another text has taken the panel meanwhile.
#pragma once

#include <QString>

namespace velmorant {

class NoticePanel;

void ShowBriefNotice(NoticePanel &notice, const QString &text, int ms);

} // namespace velmorant
