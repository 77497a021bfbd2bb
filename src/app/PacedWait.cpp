/*
 * Paces a replay between plotted steps. stepPlotted records the gap between a stock's consecutive
 * line times. waitAfterStep turns that gap, through the pace, into a wait that keeps pumping the
 * queue and ends early when cut says so.
 */
#include "app/PacedWait.h"

#include "app/ReplayPace.h"
#include "chart/ReplotPacer.h"
#include "logrecords/LineValues.h"
#include "platform/Clock.h"
#include "replay/TimeOfDay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace velmorant {

namespace {

// A wait at least this long leaves room to draw every step within the chart's frame cap.
constexpr qint64 kFrameMs = ReplotPacer::FrameNs / 1'000'000;

} // namespace

PacedWait::PacedWait(const ReplayPace &pace, QChar timeSeparator, std::function<bool()> cut,
                     std::function<void()> drawChart)
    : m_pace(pace), m_timeSeparator(timeSeparator), m_cut(std::move(cut)),
      m_drawChart(std::move(drawChart))
{
}

void PacedWait::stockStarting()
{
    // A new stock's first step has no gap to the previous stock's steps.
    m_previousStepMs.reset();
}

void PacedWait::stepPlotted(const LineValues &values)
{
    m_stepDue = true;
    m_gapMs.reset();
    const std::optional<QTime> time = TryParseTimeOfDay(values.logtime, m_timeSeparator);
    if (!time)
        return;
    const qint64 atMs = time->msecsSinceStartOfDay();
    // Example: a step at 09:00:01.000 after one at 09:00:00.250 gives a gap of 750 ms. A line
    // without a readable time leaves the gap empty and keeps the earlier time.
    if (m_previousStepMs)
        m_gapMs = atMs - *m_previousStepMs;
    m_previousStepMs = atMs;
}

void PacedWait::waitAfterStep()
{
    if (!std::exchange(m_stepDue, false))
        return;
    if (m_pace.waitMs(m_gapMs) <= 0)
        return;
    if (m_pace.waitMs(m_gapMs) >= kFrameMs && m_drawChart)
        m_drawChart();
    Clock &clock = delayClock();
    const qint64 start = clock.nowMs();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_cut && m_cut())
            return;
        const qint64 passed = clock.nowMs() - start;
        // The wait is read on each pass, so a pace changed during the wait takes effect at once.
        const qint64 wait = m_pace.waitMs(m_gapMs);
        if (passed >= wait)
            return;
        clock.waitForEvents(wait - passed);
    }
}

} // namespace velmorant
