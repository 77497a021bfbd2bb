/*
 * Holds the stop flag and the server-listed tag as file-local values. The stop flag stays text, so
 * only the exact string "1" reads as a stop request.
 */
#include "app/shell/ProgramState.h"

namespace velmorant {

namespace {

QString listbreak = QStringLiteral("0");
qint32 ftpTag = 0;

} // namespace

const QString &Listbreak()
{
    return listbreak;
}

bool stopRequested()
{
    return listbreak == u"1";
}

void requestStop()
{
    listbreak = QStringLiteral("1");
}

void clearStopRequest()
{
    listbreak = QStringLiteral("0");
}

qint32 FTP_Tag()
{
    return ftpTag;
}

void markServerListed()
{
    ftpTag = 1;
}

void resetProgramState()
{
    clearStopRequest();
    ftpTag = 0;
}

} // namespace velmorant
