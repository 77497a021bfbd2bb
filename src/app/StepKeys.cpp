/*
 * Binds five window keys to the current stepping target: Right and Left step forward and back by
 * one, Shift with either steps by LongStep, and End goes to the end. Each binding looks up the
 * target when its key is pressed, so the target can be set or cleared later without binding again;
 * with no target a press does nothing.
 */
#include "app/StepKeys.h"

#include "app/SteppingTarget.h"
#include "app/WindowKeys.h"

namespace velmorant {

namespace {

// Indexes into sequences(), so the order here must match that array's order.
enum KeyOrder { Forward, LongForward, Back, LongBack, End };

} // namespace

const std::array<QKeySequence, 5> &StepKeys::sequences()
{
    static const std::array<QKeySequence, 5> keys{
        QKeySequence(Qt::Key_Right), QKeySequence(Qt::SHIFT | Qt::Key_Right),
        QKeySequence(Qt::Key_Left), QKeySequence(Qt::SHIFT | Qt::Key_Left),
        QKeySequence(Qt::Key_End)};
    return keys;
}

StepKeys::StepKeys(WindowKeys &keys)
{
    // Wraps a stepping call so that it reads m_target at press time and is skipped while m_target
    // is null.
    const auto act = [this](auto action) {
        return [this, action] {
            if (m_target)
                action(*m_target);
        };
    };
    const std::array<QKeySequence, 5> &seq = sequences();
    keys.bind(seq[Forward], act([](SteppingTarget &t) { t.forward(1); }));
    keys.bind(seq[LongForward], act([](SteppingTarget &t) { t.forward(LongStep); }));
    keys.bind(seq[Back], act([](SteppingTarget &t) { t.back(1); }));
    keys.bind(seq[LongBack], act([](SteppingTarget &t) { t.back(LongStep); }));
    keys.bind(seq[End], act([](SteppingTarget &t) { t.toEnd(); }));
}

} // namespace velmorant
