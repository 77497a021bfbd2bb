// The stock being replayed as the step keys' target: it moves only while the replay holds,
// and the replay then goes on from the step shown.
#pragma once

#include "replay/StepSource.h"
#include "replay/SteppingTarget.h"

#include <QString>
#include <functional>
#include <optional>

namespace velmorant {

class ReplayError;
class StockStepper;

class HeldReplaySteps final : public SteppingTarget
{
public:
    // `holds` tells whether the replay holds now; `failed` shows a line that failed to step
    // onto (the replay stops just before it).
    HeldReplaySteps(std::function<bool()> holds, std::function<void(const ReplayError &)> failed);

    // The stepper of the stock being replayed, or null between stocks.
    void setStepper(StockStepper *stepper) { m_stepper = stepper; }

    void forward(qsizetype steps) override;
    void back(qsizetype steps) override;
    void toEnd() override;
    void toTime(QTime time) override;
    void toRow(qsizetype row) override;
    std::optional<qsizetype> lineShown() const override;

    // The running replay showed a step slowly enough to be followed: whoever shows the step on
    // the chart is told, as after a move of the keys.
    void stepShownByRun();

    // Where a step of the stock on the chart came from, while a stock is being replayed.
    std::optional<StepSource> stepSource(qsizetype step) const;
    // Called after every move the keys make, with the steps then shown.
    void setShownStepChanged(std::function<void(qsizetype)> changed)
    {
        m_shownStepChanged = std::move(changed);
    }

private:
    void move(const std::function<void(StockStepper &)> &step);

    std::function<bool()> m_holds;
    std::function<void(const ReplayError &)> m_failed;
    std::function<void(qsizetype)> m_shownStepChanged;
    StockStepper *m_stepper = nullptr;
};

} // namespace velmorant
