/*
 * Checks ReplotPacer's timing, all in nanoseconds: delayNs(now) says how long to wait before the
 * next drawing, and drawn(start, end) records one. The first drawing goes at once and later ones
 * wait out a frame, counted from the previous drawing's start. Slow drawings are spaced so that
 * drawing fills at most a quarter of the time passed.
 */
#include "chart/ReplotPacer.h"

#include <gtest/gtest.h>

using namespace velmorant;

namespace {

constexpr qint64 Ms = 1'000'000;

TEST(ReplotPacer, DrawsAtOnceAtFirstThenOncePerFrame)
{
    ReplotPacer pacer;
    EXPECT_EQ(pacer.delayNs(5 * Ms), 0);
    pacer.drawn(5 * Ms, 7 * Ms); // a 2 ms drawing
    // Drawn from 5 ms to 7 ms: at 7 ms the wait is FrameNs minus the 2 ms already spent. At 5 ms
    // plus FrameNs a whole frame has passed since the start, so the wait is 0.
    EXPECT_EQ(pacer.delayNs(7 * Ms), ReplotPacer::FrameNs - 2 * Ms);
    EXPECT_EQ(pacer.delayNs(5 * Ms + ReplotPacer::FrameNs), 0);
}

TEST(ReplotPacer, SlowDrawingsTakeAtMostAQuarterOfTheTime)
{
    for (qint64 drawing : {1, 10, 20, 40, 200, 900}) {
        ReplotPacer pacer;
        qint64 now = 0;
        qint64 drawingTotal = 0;
        for (int i = 0; i < 50; ++i) {
            now += pacer.delayNs(now);
            pacer.drawn(now, now + drawing * Ms);
            now += drawing * Ms;
            drawingTotal += drawing * Ms;
        }
        now += pacer.delayNs(now);
        SCOPED_TRACE(drawing);
        EXPECT_LE(static_cast<double>(drawingTotal) / static_cast<double>(now), 0.25 + 1e-9);
        // And never more often than a frame.
        EXPECT_GE(now, 50 * ReplotPacer::FrameNs);
    }
}

} // namespace
