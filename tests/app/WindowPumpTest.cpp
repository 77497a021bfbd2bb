// The replay's pump: a pass at most every interval at the per-line points, always on demand.
#include "app/WindowPump.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace velmorant::testing {
namespace {

TEST(WindowPump, SkipsPassesCloserThanTheIntervalAndDispatchesOnTheNext)
{
    VirtualClock clock(5'000);
    WindowPump pump(clock, 2);
    int dispatched = 0;
    QTimer::singleShot(0, QCoreApplication::instance(), [&dispatched] { ++dispatched; });

    pump.pumpIfDue(); // the first pass always runs
    EXPECT_EQ(pump.passes(), 1u);
    EXPECT_EQ(dispatched, 1);

    QTimer::singleShot(0, QCoreApplication::instance(), [&dispatched] { ++dispatched; });
    clock.advance(1);
    pump.pumpIfDue();
    EXPECT_EQ(pump.passes(), 1u) << "1 ms after the last pass";
    EXPECT_EQ(dispatched, 1);

    clock.advance(1);
    pump.pumpIfDue();
    EXPECT_EQ(pump.passes(), 2u);
    EXPECT_EQ(dispatched, 2);

    pump.pump(); // a pass on demand ignores the interval
    EXPECT_EQ(pump.passes(), 3u);
}

TEST(WindowPump, ANoughtIntervalPumpsAtEveryPoint)
{
    VirtualClock clock;
    WindowPump pump(clock, 0);
    for (int i = 0; i < 3; ++i)
        pump.pumpIfDue();
    EXPECT_EQ(pump.passes(), 3u);
}

} // namespace
} // namespace velmorant::testing
