// The step keys of the window: → one step on, Shift+→ ten, ← one back, Shift+← ten, End the
// stock's last step, acting on whichever stock is there to step through.
#pragma once

#include <QKeySequence>
#include <array>

namespace velmorant {

class SteppingTarget;
class WindowActions;

class StepKeys
{
public:
    // Adds the keys to the window's actions; they do nothing until a target is set.
    explicit StepKeys(WindowActions &actions);

    // The stock the keys move, or null for none. The target must outlive its setting.
    void setTarget(SteppingTarget *target) { m_target = target; }
    SteppingTarget *target() const { return m_target; }

    // The steps Shift takes at once.
    static constexpr qsizetype LongStep = 10;
    static const std::array<QKeySequence, 5> &sequences();

private:
    SteppingTarget *m_target = nullptr;
};

} // namespace velmorant
