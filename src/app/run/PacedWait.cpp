/*
 * Waits after each plotted step for as long as the pace asks. stepPlotted sets a due flag and
 * waitAfterStep clears it, so a second call with no new step between returns at once. The gap
 * between steps' log times is read only when a log-clock pace asks for it, and kept until the next
 * step. stockStarting clears the step time, so a stock's first step has no previous one.
 */
#include "app/run/PacedWait.h"

#include "app/run/ReplayPace.h"
#include "app/shell/Pumping.h"
#include "chart/ReplotPacer.h"
#include "logrecords/LineValues.h"
#include "replay/TimeOfDay.h"

#include <utility>

namespace velmorant {

namespace {

// A wait at least this long leaves room to draw every step within the chart's frame cap.
constexpr qint64 kFrameMs = ReplotPacer::FrameNs / 1'000'000;

} // namespace

PacedWait::PacedWait(const ReplayPace &pace, QChar timeSeparator, std::function<bool()> cut,
                     std::function<void()> drawChart, std::function<void()> stepFollowable)
    : m_pace(pace), m_timeSeparator(timeSeparator), m_cut(std::move(cut)),
      m_drawChart(std::move(drawChart)), m_stepFollowable(std::move(stepFollowable))
{
}

void PacedWait::stockStarting()
{
    m_stepTime.clear();
}

void PacedWait::stepPlotted(const LineValues &values)
{
    m_stepDue = true;
    // The old step time becomes the previous one, and the cached gap is cleared for the new pair.
    m_previousStepTime = std::exchange(m_stepTime, values.logtime);
    m_gapMs.reset();
}

std::optional<qint64> PacedWait::gapMs()
{
    if (!m_gapMs) {
        // For example, "10:30:01" after "10:30:00" gives 1000. When either time can't be read, or
        // there is no previous step, the gap is none.
        const std::optional<QTime> step = TryParseTimeOfDay(m_stepTime, m_timeSeparator);
        const std::optional<QTime> previous =
            m_previousStepTime.isEmpty() ? std::nullopt
                                         : TryParseTimeOfDay(m_previousStepTime, m_timeSeparator);
        m_gapMs = step && previous ? std::optional<qint64>(step->msecsSinceStartOfDay() -
                                                           previous->msecsSinceStartOfDay())
                                   : std::optional<qint64>();
    }
    // Set by the block above if it wasn't already.
    return *m_gapMs;
}

void PacedWait::waitAfterStep()
{
    if (!std::exchange(m_stepDue, false))
        return;
    // Only the log's clock needs the steps' times; the other paces leave them unread.
    const auto waitMs = [this] {
        return m_pace.waitMs(m_pace.current().kind == PaceChoice::Kind::LogClock ? gapMs()
                                                                                 : std::nullopt);
    };
    // A wait of zero or less means the fastest pace: no drawing and no wait.
    if (waitMs() <= 0)
        return;
    // Draws only when the wait leaves at least a frame's time.
    if (waitMs() >= kFrameMs && m_drawChart)
        m_drawChart();
    if (waitMs() >= FollowableWaitMs && m_stepFollowable)
        m_stepFollowable();
    // Pumps events until the time is up or cut() says to stop.
    PumpingWait(ForMsUnless(waitMs, m_cut));
}

} // namespace velmorant
