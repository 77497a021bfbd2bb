// Copying a text into a QString's own buffer.
#pragma once

#include <QString>
#include <algorithm>

namespace velmorant {

// Replaces `target` by a copy of `text`'s characters in the buffer it already has. A chart
// that keeps a series' last point reuses its label's memory this way: sharing the replay's
// texts would make the replay's next rewrite of them allocate afresh.
inline void CopyCharactersInPlace(QString &target, const QString &text)
{
    if (target.size() == text.size() &&
        (text.isEmpty() || std::equal(text.begin(), text.end(), target.constBegin())))
        return;
    target.resize(text.size());
    std::copy(text.cbegin(), text.cend(), target.begin());
}

} // namespace velmorant
