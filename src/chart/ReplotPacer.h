// When the chart may draw again: at most once a display frame, and never so often that
// drawing takes more than a quarter of the time when a single drawing is slow.
#pragma once

#include <QtGlobal>

namespace velmorant {

class ReplotPacer
{
public:
    // About 30 drawings a second.
    static constexpr qint64 FrameNs = 33'000'000;
    // The time left for everything else after a drawing, as a multiple of that drawing.
    static constexpr qint64 RestFactor = 3;

    // How long from `nowNs` until the next drawing may start (0: at once).
    qint64 delayNs(qint64 nowNs) const { return m_nextNs > nowNs ? m_nextNs - nowNs : 0; }

    // A drawing ran from `startNs` to `endNs`.
    void drawn(qint64 startNs, qint64 endNs)
    {
        const qint64 took = endNs - startNs;
        m_nextNs = qMax(startNs + FrameNs, endNs + RestFactor * took);
    }

private:
    qint64 m_nextNs = 0;
};

} // namespace velmorant
