#include "app/UiPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace velmorant {

void pumpWithoutUserInput()
{
    // Input is not lost: the platform keeps it queued and the next ordinary pump (the message
    // loop once the handler has returned, or a replay's own pump) delivers it in order.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

FtpCallbacks windowFtpCallbacks(std::function<void(qint64 received, qint64 total)> progress)
{
    FtpCallbacks callbacks;
    callbacks.pump = pumpWithoutUserInput;
    callbacks.progress = std::move(progress);
    return callbacks;
}

} // namespace velmorant
