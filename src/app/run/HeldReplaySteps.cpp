/*
 * Lets the step keys move the stock being replayed. Each move goes through move(), which does
 * nothing unless there is a stepper and holds() is true at that moment. After a move, any failure
 * is reported through failed, and the steps now shown are passed to the shown-step callback.
 * Queries return none while no stepper is set, between stocks.
 */
#include "app/run/HeldReplaySteps.h"

#include "replay/StockStepper.h"

namespace velmorant {

HeldReplaySteps::HeldReplaySteps(std::function<bool()> holds,
                                 std::function<void(const ReplayError &)> failed)
    : m_holds(std::move(holds)), m_failed(std::move(failed))
{
}

void HeldReplaySteps::forward(qsizetype steps)
{
    move([steps](StockStepper &stepper) { stepper.forward(steps); });
}

void HeldReplaySteps::back(qsizetype steps)
{
    move([steps](StockStepper &stepper) { stepper.back(steps); });
}

void HeldReplaySteps::toEnd()
{
    move([](StockStepper &stepper) { stepper.toEnd(); });
}

void HeldReplaySteps::toTime(QTime time)
{
    move([time](StockStepper &stepper) { stepper.toTime(time); });
}

void HeldReplaySteps::toRow(qsizetype row)
{
    // The row counts from zero while lines read counts from one: row 0 means one line read.
    move([row](StockStepper &stepper) { stepper.toLinesRead(row + 1); });
}

std::optional<qsizetype> HeldReplaySteps::lineShown() const
{
    if (!m_stepper)
        return std::nullopt;
    return m_stepper->lastLineRead();
}

// Not checked against holds(): the running replay calls this itself.
void HeldReplaySteps::stepShownByRun()
{
    if (m_stepper && m_shownStepChanged)
        m_shownStepChanged(m_stepper->shownSteps());
}

std::optional<StepSource> HeldReplaySteps::stepSource(qsizetype step) const
{
    if (!m_stepper)
        return std::nullopt;
    return m_stepper->stepSource(step);
}

void HeldReplaySteps::move(const std::function<void(StockStepper &)> &step)
{
    // A replay that runs reads its own next line: stepping it is for the held replay only.
    if (!m_stepper || !m_holds())
        return;
    // After the move, a failure is reported first. The shown steps are passed on either way, so
    // the chart shows where the replay stopped.
    step(*m_stepper);
    if (m_stepper->failure() && m_failed)
        m_failed(*m_stepper->failure());
    if (m_shownStepChanged)
        m_shownStepChanged(m_stepper->shownSteps());
}

} // namespace velmorant
