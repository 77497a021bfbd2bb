// The responsive wait: it lasts at least its time, pumps the queue at least once, keeps
// events flowing while it waits and does not spin the processor.
#include "app/shell/HandlerActivity.h"
#include "app/shell/Pumping.h"
#include "platform/Clock.h"
#include "platform/testing/ProcessUsage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <climits>
#include <gtest/gtest.h>

namespace velmorant {
namespace {

class PumpsOnce : public ::testing::TestWithParam<int>
{
};

TEST_P(PumpsOnce, DeliversAPostedEventEvenWithoutTimeToWait)
{
    bool delivered = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
    QElapsedTimer took;
    took.start();
    DelayMS(GetParam());
    EXPECT_TRUE(delivered);
    EXPECT_LT(took.elapsed(), 1000) << "no time to wait means no waiting";
}

INSTANTIATE_TEST_SUITE_P(NoTime, PumpsOnce, ::testing::Values(0, -1, -1000, INT_MIN));

struct VirtualWait
{
    qint64 start;
    int ms;
};

class WaitsAtLeast : public ::testing::TestWithParam<VirtualWait>
{
};

TEST_P(WaitsAtLeast, ItsTimeOnTheClock)
{
    VirtualClock clock(GetParam().start);
    ScopedDelayClock useClock(clock);
    DelayMS(GetParam().ms);
    EXPECT_GE(clock.nowMs() - GetParam().start, GetParam().ms);
    EXPECT_LE(clock.nowMs() - GetParam().start, qint64{GetParam().ms} + 1);
}

// A start just before 2^32 milliseconds: a 32-bit tick count would wrap inside the wait.
INSTANTIATE_TEST_SUITE_P(Times, WaitsAtLeast,
                         ::testing::Values(VirtualWait{0, 1}, VirtualWait{0, 1000},
                                           VirtualWait{500, 2000},
                                           VirtualWait{4294967295LL - 10, 100},
                                           VirtualWait{0, INT_MAX}));

TEST(DelayMS, EventsArrivingDuringTheWaitAreHandledBeforeItEnds)
{
    VirtualClock clock;
    ScopedDelayClock useClock(clock);
    qint64 handledAt = -1;
    clock.postAt(700, [&] { handledAt = clock.nowMs(); });
    DelayMS(2000);
    EXPECT_EQ(handledAt, 700);
    EXPECT_GE(clock.nowMs(), 2000);
}

TEST(DelayMS, CountsAsARunningHandlerWhileItWaits)
{
    VirtualClock clock;
    ScopedDelayClock useClock(clock);
    bool activeInside = false;
    clock.postAt(10, [&] { activeInside = activeHandlers().isActive(); });
    ASSERT_FALSE(activeHandlers().isActive());
    DelayMS(100);
    EXPECT_TRUE(activeInside);
    EXPECT_FALSE(activeHandlers().isActive());
}

TEST(DelayMSRealClock, WaitsAtLeastItsTimeAndHandlesTimersMeanwhile)
{
    bool fired = false;
    QTimer::singleShot(10, QCoreApplication::instance(), [&fired] { fired = true; });
    QElapsedTimer took;
    took.start();
    DelayMS(60);
    // The delay clock counts whole milliseconds, as a tick count does: the wait may start late in
    // a millisecond and end early in one, so it lasts more than 59 ms of real time, not 60. A
    // millisecond reading of the test's own would be truncated as well, and could read 59.
    EXPECT_GT(took.nsecsElapsed(), 59'000'000);
    EXPECT_TRUE(fired);
}

TEST(DelayMSRealClock, SleepsBetweenPassesInsteadOfSpinning)
{
    const double cpuBefore = testsystem::ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    DelayMS(400);
    const double cpu = testsystem::ProcessCpuSeconds() - cpuBefore;
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    // A spinning wait burns a whole core for the full time.
    EXPECT_LT(cpu, 0.25 * seconds) << "cpu " << cpu << " s over " << seconds << " s";
}

} // namespace
} // namespace velmorant
