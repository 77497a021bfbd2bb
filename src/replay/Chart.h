#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>
#include <array>

namespace velmorant {

// The chart's series by their layout names; the number is the name's own number.
// Only these 27 exist (Series5 to Series8 and Series18 are not part of the chart).
enum class Series : int {
    Series1 = 1,
    Series2 = 2,
    Series3 = 3,
    Series4 = 4,
    Series9 = 9,
    Series10 = 10,
    Series11 = 11,
    Series12 = 12,
    Series13 = 13,
    Series14 = 14,
    Series15 = 15,
    Series16 = 16,
    Series17 = 17,
    Series19 = 19,
    Series20 = 20,
    Series21 = 21,
    Series22 = 22,
    Series23 = 23,
    Series24 = 24,
    Series25 = 25,
    Series26 = 26,
    Series27 = 27,
    Series28 = 28,
    Series29 = 29,
    Series30 = 30,
    Series31 = 31,
    Series32 = 32,
};

// Every series, in the chart's series (and drawing) order.
inline constexpr std::array<Series, 27> AllSeries = {
    Series::Series13, Series::Series16, Series::Series14, Series::Series20, Series::Series9,
    Series::Series1,  Series::Series2,  Series::Series24, Series::Series3,  Series::Series28,
    Series::Series19, Series::Series11, Series::Series25, Series::Series21, Series::Series15,
    Series::Series12, Series::Series23, Series::Series26, Series::Series27, Series::Series4,
    Series::Series10, Series::Series17, Series::Series22, Series::Series29, Series::Series30,
    Series::Series31, Series::Series32,
};

// The operations the replay uses on the chart. The window's chart widget and the
// headless recording chart both provide them.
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
        for (Series series : AllSeries)
            clearSeries(series);
    }

    // Adds a candle to Series13 at X = the number of candles already there; its label
    // is the default text of `time` until replaced.
    virtual void addCandle(QTime time, double open, double high, double low, double close) = 0;

    // Points (candles for Series13) a series holds.
    virtual qsizetype pointCount(Series series) const = 0;

    // Replaces the label of the point (candle for Series13) at `index`.
    virtual void setPointLabel(Series series, qsizetype index, const QString &label) = 0;

    // Adds a point in the series' own colour to any series but Series13.
    virtual void addPoint(Series series, double x, double y, const QString &label) = 0;
    void addPoint(Series series, double x, double y) { addPoint(series, x, y, QString()); }
};

} // namespace velmorant
