/*
 * Looks at a day log a step at a time, holding the bytes last seen and the number of complete
 * lines already handed on. Each look asks the download only for what was added after the held
 * bytes. It reports new lines only when whole lines were completed past `m_linesTaken`.
 */
#include "app/following/DayLogTail.h"

#include "app/serveraccess/DayLogDownload.h"
#include "server/DayLogFetcher.h"

#include <utility>

namespace velmorant {

DayLogTail::DayLogTail(DayLogDownload &download, DayLogName name, QByteArray held,
                       qsizetype linesTaken)
    : m_download(download), m_name(std::move(name)), m_held(std::move(held)),
      m_linesTaken(linesTaken)
{
}

DayLogLook DayLogTail::look()
{
    m_download.connect();
    DayLogUpdate update = m_download.fetchAddedSince(m_name, m_held);
    DayLogLook result;
    result.networkBytes = update.fetched.networkBytes;
    // The server's day log no longer continues the held bytes. Held state is left as it was, and
    // the caller is expected to stop.
    if (!update.continues) {
        result.outcome = DayLogLook::Outcome::Rewritten;
        return result;
    }
    if (update.added().isEmpty())
        return result;

    // The bytes are shared with the text, not copied: neither changes them.
    m_held = update.fetched.bytes;
    DayLogText text = DayLogText::fromBytes(std::move(update.fetched.bytes));
    // For example, 10 lines with the last one still open count as 9 complete.
    const qsizetype complete = text.lastLineEnded() ? text.lineCount() : text.lineCount() - 1;
    if (complete <= m_linesTaken)
        return result;
    result.outcome = DayLogLook::Outcome::NewLines;
    result.firstNewLine = m_linesTaken;
    result.endOfNewLines = complete;
    result.text = std::move(text);
    result.bytes = m_held;
    m_linesTaken = complete;
    return result;
}

} // namespace velmorant
