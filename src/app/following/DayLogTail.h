// Following a day log while the engine writes it: each look at the server brings only what it
// added since the last (the cache's tail transfer), and hands on the lines it completed.
#pragma once

#include "daylog/DayLogNames.h"
#include "daylog/DayLogText.h"

#include <QByteArray>
#include <QtGlobal>

namespace velmorant {

class DayLogDownload;

struct DayLogLook
{
    enum class Outcome {
        NothingNew, // no line was completed since the last look
        NewLines,   // lines [firstNewLine, endOfNewLines) of `text` are new
        Rewritten,  // the day log no longer starts with what was held: following cannot go on
    };
    Outcome outcome = Outcome::NothingNew;
    DayLogText text;  // with NewLines: the whole day log as it stands now
    QByteArray bytes; // and its bytes, shared with the text
    qsizetype firstNewLine = 0;
    qsizetype endOfNewLines = 0;
    qint64 networkBytes = 0; // what this look transferred
};

class DayLogTail
{
public:
    // Follows the day log of this name from the bytes a run fetched, whose first `linesTaken`
    // lines have been grouped. The download is the caller's and outlives this.
    DayLogTail(DayLogDownload &download, DayLogName name, QByteArray held, qsizetype linesTaken);

    // One look at the server (connecting first when not connected). A last line without its
    // line end is not handed on: the engine is still writing it, and it comes with the look
    // that finds it complete. Throws ServerError when the server fails.
    DayLogLook look();

    const DayLogName &name() const { return m_name; }

private:
    DayLogDownload &m_download;
    DayLogName m_name;
    QByteArray m_held;
    qsizetype m_linesTaken = 0;
};

} // namespace velmorant
