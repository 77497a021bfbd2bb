#pragma once

#include "replay/SeriesLayout.h"

#include <QString>
#include <QtGlobal>

namespace velmorant {

// The operations the replay uses on the chart. The window's chart widget provides them,
// and so do the headless step chart and the recording chart.
class Chart
{
public:
    virtual ~Chart() = default;

    virtual QString titleText() const = 0;
    virtual void setTitleText(const QString &text) = 0;
    virtual void setTitleVisible(bool visible) = 0;
    virtual void setEnabled(bool enabled) = 0;

    // Removes the series' points, their labels and their per-point settings.
    virtual void clearSeries(Series series) = 0;
    void clearAllSeries()
    {
        for (const SeriesSpec &spec : SeriesLayout)
            clearSeries(spec.series);
    }

    // Adds a candle with its label to Series13, at X = the number of candles already there.
    virtual void addCandle(double open, double high, double low, double close,
                           const QString &label) = 0;

    // Points (candles for Series13) a series holds.
    virtual qsizetype pointCount(Series series) const = 0;

    // Replaces the label of the point (candle for Series13) at `index`.
    virtual void setPointLabel(Series series, qsizetype index, const QString &label) = 0;

    // Adds a point in the series' own colour to any series but Series13.
    virtual void addPoint(Series series, double x, double y, const QString &label) = 0;
    void addPoint(Series series, double x, double y) { addPoint(series, x, y, QString()); }
};

} // namespace velmorant
