// Copying a text into a QString's own buffer.
#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>

namespace velmorant {

// Replaces `target` by a copy of `text`'s characters in the buffer it already has, and
// leaves it alone when it holds them already; true when it changed. The run's texts are
// rewritten line after line, mostly with what they hold: a copy in place keeps their
// memory, where sharing another text's would make the next rewrite allocate afresh (and
// an empty text is left without a buffer rather than given one).
inline bool CopyCharactersInPlace(QString &target, QStringView text)
{
    if (target.size() == text.size()) {
        if (text.isEmpty() || std::equal(text.begin(), text.end(), target.cbegin()))
            return false;
        // The same length: written over, in a buffer of its own (data() detaches a
        // shared one), without the call that resizing costs.
        std::copy(text.begin(), text.end(), target.data());
        return true;
    }
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.begin());
    return true;
}

} // namespace velmorant
