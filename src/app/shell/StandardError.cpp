/*
 * Writes one prefixed note to standard error in the local 8-bit encoding and flushes it so it
 * appears at once.
 */
#include "app/shell/StandardError.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace velmorant {

void NoteOnStandardError(const QString &text)
{
    const QByteArray line = (u"velmorant-viewer: "_s + text + u'\n').toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

} // namespace velmorant
