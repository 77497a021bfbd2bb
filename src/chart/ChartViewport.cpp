#include "chart/ChartViewport.h"

#include "chart/BandLayout.h"
#include "chart/ChartSeries.h"

#include <cmath>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// The room left at each end of the step axes, so that a candle or a symbol at either
// end is drawn whole.
constexpr double StepRoom = 0.5;
// The room above and below the values of a band, as a share of their span.
constexpr double ValueRoom = 0.04;

QCPRange withRoom(QCPRange range, double room)
{
    return QCPRange(range.lower - room, range.upper + room);
}

// Grows `total` to take in `range`; the first range found becomes the total.
void widen(QCPRange &total, bool &found, const QCPRange &range)
{
    if (found)
        total.expand(range);
    else
        total = range;
    found = true;
}

// The X span of the shown series that use `axis`; `found` false when they hold no point.
QCPRange keyRangeOn(const ChartSeries &series, const BandAxes &axes, const QCPAxis *axis,
                    bool &found)
{
    found = false;
    QCPRange total;
    for (const SeriesSpec &spec : SeriesLayout) {
        if (axes.keyAxisOf(spec)->axisType() != axis->axisType() || !series.shown(spec.series))
            continue;
        bool has = false;
        const QCPRange range = series.keyRange(spec.series, has);
        if (has)
            widen(total, found, range);
    }
    return total;
}

// The values of a band's shown series (with X inside their axis' shown range, or all).
QCPRange valueRangeOf(const ChartSeries &series, const BandAxes &axes, Band band, bool shownOnly,
                      bool &found)
{
    found = false;
    QCPRange total;
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.band != band || !series.shown(spec.series))
            continue;
        bool has = false;
        const QCPRange keys = shownOnly ? axes.keyAxisOf(spec)->range() : QCPRange();
        const QCPRange range = series.valueRange(spec.series, keys, has);
        if (has)
            widen(total, found, range);
    }
    return total;
}

QCPRange paddedValues(QCPRange range)
{
    const double span = range.size();
    if (span > 0)
        return withRoom(range, span * ValueRoom);
    return withRoom(range, qMax(std::abs(range.lower) * 0.01, 1.0));
}

// The steps the data spans (the automatic step range), for the bottom or the top axis.
QCPRange stepBounds(const ChartSeries &series, const BandAxes &axes, const QCPAxis *axis)
{
    bool found = false;
    const QCPRange range = keyRangeOn(series, axes, axis, found);
    return found ? withRoom(range, StepRoom) : QCPRange(0, 1);
}

QCPRange valueBounds(const ChartSeries &series, const BandAxes &axes, Band band, bool shownOnly)
{
    if (band == Band::Levels)
        return QCPRange(LevelAxisMinimum, LevelAxisMaximum);
    bool found = false;
    const QCPRange range = valueRangeOf(series, axes, band, shownOnly, found);
    return found ? paddedValues(range) : QCPRange(0, 1);
}

// `range` moved by `shift`, but not past `bounds` (unless it is wider than they are).
QCPRange shiftedInside(QCPRange range, double shift, QCPRange bounds)
{
    if (range.size() >= bounds.size())
        return range;
    QCPRange moved(range.lower + shift, range.upper + shift);
    if (moved.lower < bounds.lower)
        moved = QCPRange(bounds.lower, bounds.lower + range.size());
    if (moved.upper > bounds.upper)
        moved = QCPRange(bounds.upper - range.size(), bounds.upper);
    return moved;
}

// The coordinate shift of `axis` that a move of `pixels` along it makes.
double coordinateShift(const QCPAxis *axis, double pixels)
{
    return axis->pixelToCoord(0) - axis->pixelToCoord(pixels);
}

} // namespace

ChartViewport::ChartViewport(const BandAxes &axes, const ChartSeries &series)
    : m_axes(axes), m_series(series)
{
}

void ChartViewport::fit()
{
    if (!m_userSteps) {
        m_axes.bottom()->setRange(stepBounds(m_series, m_axes, m_axes.bottom()));
        m_axes.checkLineTop->setRange(stepBounds(m_series, m_axes, m_axes.checkLineTop));
    }
    for (const BandLayout &band : Bands) {
        if (!m_userValues[static_cast<std::size_t>(band.band)])
            m_axes.value(band.band)->setRange(valueBounds(m_series, m_axes, band.band, true));
    }
}

bool ChartViewport::automatic() const
{
    return !m_userSteps && m_userValues == std::array<bool, 3>{};
}

void ChartViewport::reset()
{
    m_userSteps = false;
    m_userValues = {};
}

void ChartViewport::zoomTo(const QRect &pixels)
{
    const QRect area = pixels.normalized();
    const std::optional<Band> band = [&]() -> std::optional<Band> {
        for (const BandLayout &b : Bands) {
            if (m_axes.rect(b.band)->rect().contains(area.topLeft()))
                return b.band;
        }
        return std::nullopt;
    }();
    if (!band)
        return;
    for (QCPAxis *axis : {m_axes.bottom(), m_axes.checkLineTop}) {
        axis->setRange(QCPRange(axis->pixelToCoord(area.left()), axis->pixelToCoord(area.right())));
    }
    m_userSteps = true;
    QCPAxis *values = m_axes.value(*band);
    const QRect bandArea = m_axes.rect(*band)->rect().intersected(area);
    values->setRange(
        QCPRange(values->pixelToCoord(bandArea.bottom()), values->pixelToCoord(bandArea.top())));
    m_userValues[static_cast<std::size_t>(*band)] = true;
}

void ChartViewport::drag(QPoint pixels, Band band)
{
    if (pixels.x() != 0) {
        for (QCPAxis *axis : {m_axes.bottom(), m_axes.checkLineTop}) {
            axis->setRange(shiftedInside(axis->range(), coordinateShift(axis, pixels.x()),
                                         stepBounds(m_series, m_axes, axis)));
        }
        m_userSteps = true;
    }
    if (pixels.y() != 0) {
        QCPAxis *values = m_axes.value(band);
        const QCPRange bounds = valueBounds(m_series, m_axes, band, false);
        const QCPRange moved =
            shiftedInside(values->range(), coordinateShift(values, pixels.y()), bounds);
        if (moved != values->range()) {
            values->setRange(moved);
            m_userValues[static_cast<std::size_t>(band)] = true;
        }
    }
}

void ChartViewport::scrollSteps(double fraction)
{
    for (QCPAxis *axis : {m_axes.bottom(), m_axes.checkLineTop}) {
        const QCPRange range = axis->range();
        axis->setRange(
            shiftedInside(range, range.size() * fraction, stepBounds(m_series, m_axes, axis)));
    }
    m_userSteps = true;
}

} // namespace velmorant
