/*
 * Adds five window actions bound to the keys from sequences(), each passing its move to the
 * current SteppingTarget. The target is read when a key fires, not when the action is added, so
 * setTarget can switch it at any time. While the target is null, every key does nothing.
 */
#include "app/review/StepKeys.h"

#include "app/shell/WindowActions.h"
#include "replay/SteppingTarget.h"

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Indexes into sequences(); the order must match that array.
enum KeyOrder { Forward, LongForward, Back, LongBack, End };

} // namespace

// Built once, on the first call, and shared by every caller.
const std::array<QKeySequence, 5> &StepKeys::sequences()
{
    static const std::array<QKeySequence, 5> keys{
        QKeySequence(Qt::Key_Right), QKeySequence(Qt::SHIFT | Qt::Key_Right),
        QKeySequence(Qt::Key_Left), QKeySequence(Qt::SHIFT | Qt::Key_Left),
        QKeySequence(Qt::Key_End)};
    return keys;
}

StepKeys::StepKeys(WindowActions &actions)
{
    // Wraps a move into a slot that checks m_target when the key fires. For example, Shift+→ calls
    // forward(LongStep), that is forward(10).
    const auto act = [this](auto action) {
        return [this, action] {
            if (m_target)
                action(*m_target);
        };
    };
    const std::array<QKeySequence, 5> &seq = sequences();
    actions.add(u"한 단계 앞으로"_s, seq[Forward], act([](SteppingTarget &t) { t.forward(1); }));
    actions.add(u"10단계 앞으로"_s, seq[LongForward],
                act([](SteppingTarget &t) { t.forward(LongStep); }));
    actions.add(u"한 단계 뒤로"_s, seq[Back], act([](SteppingTarget &t) { t.back(1); }));
    actions.add(u"10단계 뒤로"_s, seq[LongBack], act([](SteppingTarget &t) { t.back(LongStep); }));
    actions.add(u"마지막 단계로"_s, seq[End], act([](SteppingTarget &t) { t.toEnd(); }));
}

} // namespace velmorant
