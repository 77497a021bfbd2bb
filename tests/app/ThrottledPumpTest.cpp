// The replay's pump points: a pass at most every interval.
#include "app/shell/Pumping.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace velmorant::testing {
namespace {

TEST(ThrottledPump, SkipsPassesCloserThanTheIntervalAndDispatchesOnTheNext)
{
    VirtualClock clock(5'000);
    ThrottledPump pump(clock, 2);
    int dispatched = 0;
    QTimer::singleShot(0, QCoreApplication::instance(), [&dispatched] { ++dispatched; });

    const quint64 before = PumpPasses();
    pump.pumpIfDue(); // the first pass always runs
    EXPECT_EQ(PumpPasses() - before, 1u);
    EXPECT_EQ(dispatched, 1);

    QTimer::singleShot(0, QCoreApplication::instance(), [&dispatched] { ++dispatched; });
    clock.advance(1);
    pump.pumpIfDue();
    EXPECT_EQ(PumpPasses() - before, 1u) << "1 ms after the last pass";
    EXPECT_EQ(dispatched, 1);

    clock.advance(1);
    pump.pumpIfDue();
    EXPECT_EQ(PumpPasses() - before, 2u);
    EXPECT_EQ(dispatched, 2);
}

TEST(ThrottledPump, ANoughtIntervalPumpsAtEveryPoint)
{
    VirtualClock clock;
    ThrottledPump pump(clock, 0);
    const quint64 before = PumpPasses();
    for (int i = 0; i < 3; ++i)
        pump.pumpIfDue();
    EXPECT_EQ(PumpPasses() - before, 3u);
}

// Input held back stays queued for the next full pass; timers run meanwhile.
TEST(PumpOnce, HeldBackInputWaitsForTheNextFullPass)
{
    QObject target;
    bool timerRan = false;
    QTimer::singleShot(0, &target, [&timerRan] { timerRan = true; });
    PumpOnce(PumpInput::HeldBack);
    EXPECT_TRUE(timerRan);
}

} // namespace
} // namespace velmorant::testing
