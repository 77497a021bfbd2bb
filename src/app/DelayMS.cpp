#include "app/DelayMS.h"

#include "app/HandlerActivity.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace velmorant {

void DelayMS(int Time)
{
    // Whoever waits here is a running handler: closing the window meanwhile must not end
    // the program under its feet.
    ActiveHandlerGuard running;
    Clock &clock = delayClock();
    const qint64 start = clock.nowMs();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 passed = clock.nowMs() - start;
        if (passed >= Time)
            return;
        clock.waitForEvents(Time - passed);
    }
}

} // namespace velmorant
