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
    if (m_pace.waitMs(m_gapMs) >= FollowableWaitMs && m_stepFollowable)
        m_stepFollowable();
    PumpingWait(ForMsUnless([this] { return m_pace.waitMs(m_gapMs); }, m_cut));
}

} // namespace velmorant
