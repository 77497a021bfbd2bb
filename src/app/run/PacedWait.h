// The wait a chosen pace puts after every plotted step. It pumps the queue as every wait of the
// window does, so a click on pause or stop, or Esc, ends it at once; a pace changed meanwhile
// applies to the wait already running.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace velmorant {

class ReplayPace;
struct LineValues;

class PacedWait
{
public:
    // A step waited for at least this long can be followed elsewhere (the day's lines, the data
    // box): at most 100 steps a second.
    static constexpr qint64 FollowableWaitMs = 10;

    // `cut`: whether the wait must end now. `drawChart`: draws what the step added, for
    // paces slow enough that every step can be shown. `stepFollowable` (may be empty): the step
    // is waited for long enough to be followed.
    PacedWait(const ReplayPace &pace, QChar timeSeparator, std::function<bool()> cut,
              std::function<void()> drawChart, std::function<void()> stepFollowable = {});

    // A new stock: its first step has no previous one to keep time with.
    void stockStarting();
    // A line has plotted a step from these values; the next wait is due.
    void stepPlotted(const LineValues &values);
    // Waits for the step just plotted, if any; returns at once at the fastest pace.
    void waitAfterStep();

private:
    // From the previous step's "시간:" to the one just plotted's, their times read when first
    // asked for: only a pace on the log's clock asks.
    std::optional<qint64> gapMs();

    const ReplayPace &m_pace;
    QChar m_timeSeparator;
    std::function<bool()> m_cut;
    std::function<void()> m_drawChart;
    std::function<void()> m_stepFollowable;
    QString m_stepTime;         // the step just plotted's "시간:"
    QString m_previousStepTime; // the previous step's; none at a stock's first step
    std::optional<std::optional<qint64>> m_gapMs; // the gap once read (itself none at times)
    bool m_stepDue = false;
};

} // namespace velmorant
