/*
 * Keeps the replay pace as an index into a static table of nine choices, fastest first, and turns
 * the current choice into a wait after each step. The constructor restores the index by matching
 * the state file's stored key, and stays at 0 when nothing matches. Each accepted change is
 * written back by its key and announced through changed.
 */
#include "app/run/ReplayPace.h"

#include "app/shell/StateFile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

const QString StateKey = u"replay/pace"_s;

} // namespace

const std::vector<PaceChoice> &ReplayPace::choices()
{
    using Kind = PaceChoice::Kind;
    static const std::vector<PaceChoice> list = {
        {Kind::AsFastAsPossible, 0, u"fastest"_s, u"최대 속도"_s},
        {Kind::StepsPerSecond, 1000, u"steps-1000"_s, u"초당 1000단계"_s},
        {Kind::StepsPerSecond, 100, u"steps-100"_s, u"초당 100단계"_s},
        {Kind::StepsPerSecond, 20, u"steps-20"_s, u"초당 20단계"_s},
        {Kind::StepsPerSecond, 5, u"steps-5"_s, u"초당 5단계"_s},
        {Kind::StepsPerSecond, 1, u"steps-1"_s, u"초당 1단계"_s},
        {Kind::LogClock, 60, u"clock-60"_s, u"로그 시각 ×60"_s},
        {Kind::LogClock, 10, u"clock-10"_s, u"로그 시각 ×10"_s},
        {Kind::LogClock, 1, u"clock-1"_s, u"로그 시각 ×1"_s},
    };
    return list;
}

ReplayPace::ReplayPace(StateFile *state, QObject *parent) : QObject(parent), m_state(state)
{
    if (!m_state)
        return;
    const QString stored = m_state->textValue(StateKey, QString());
    const auto &list = choices();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&stored](const PaceChoice &c) { return c.key == stored; });
    if (found != list.end())
        m_index = static_cast<int>(found - list.begin());
}

void ReplayPace::setIndex(int index)
{
    // An out-of-range index is how slower and faster stop at either end; an unchanged index
    // neither writes nor emits.
    if (index < 0 || index >= static_cast<int>(choices().size()) || index == m_index)
        return;
    m_index = index;
    if (m_state)
        m_state->setValue(StateKey, current().key);
    emit changed(m_index);
}

qint64 ReplayPace::waitMs(std::optional<qint64> gapMs) const
{
    const PaceChoice &pace = current();
    switch (pace.kind) {
    case PaceChoice::Kind::AsFastAsPossible:
        return 0;
    case PaceChoice::Kind::StepsPerSecond:
        // Integer division gives these waits: 1000 steps a second waits 1 ms, 20 waits 50 ms, and
        // 1 waits 1000 ms.
        return 1000 / pace.amount;
    case PaceChoice::Kind::LogClock:
        // A log whose clock went back (a new stock, a midnight) waits nothing.
        if (!gapMs || *gapMs <= 0)
            return 0;
        // A 30000 ms gap at ×10 waits 3000 ms; at ×1 it would wait 30000 ms, so it is cut to 5000.
        return std::min(*gapMs / pace.amount, LogClockCapMs);
    }
    return 0;
}

QString ReplayPace::noticeText() const
{
    return u"재생 속도: "_s + current().name;
}

} // namespace velmorant
