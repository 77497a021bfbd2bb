// The chart's 27 series as QCustomPlot plottables, styled and ordered by the series
// table, with their points, their labels and the curve computed from the candles.
#pragma once

#include "chart/ChartPlottables.h"
#include "chart/CurveFit.h"
#include "chart/RangeExtremes.h"
#include "chart/StepValues.h"
#include "replay/SeriesLayout.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QCPAbstractPlottable;
class QCPRange;
template <class DataType> class QCPDataContainer;
class QCPGraphData;
class QCPCurveData;
class QCPFinancialData;
class QCPBarsData;

namespace velmorant {

struct BandAxes;

class ChartSeries final : public PlottableSource
{
public:
    // The plottables join the plot of the axes, which owns them.
    explicit ChartSeries(const BandAxes &axes);
    ChartSeries(const ChartSeries &) = delete;
    ChartSeries &operator=(const ChartSeries &) = delete;

    // Appends; O(1) amortised, as every series' X grows with the steps.
    void addCandle(double open, double high, double low, double close, const QString &label);
    // Throws std::invalid_argument for the candles and the computed curve.
    void addPoint(Series series, double x, double y, const QString &label);
    void clear(Series series);
    // Keeps the first `steps` candles and, of every other series, the points up to X = `steps`.
    void truncateToSteps(qsizetype steps);

    qsizetype count(Series series) const;
    QString label(Series series, qsizetype index) const;
    // Throws std::out_of_range for a point that is not there.
    void setLabel(Series series, qsizetype index, const QString &label);

    // Fits the curve to the candles again if they changed since it was last fitted (the curve's
    // points follow from it: as many as candles, at their X, none for fewer than five).
    void updateCurve();

    // Whether series whose steps outnumber the pixel columns are drawn column by column (the
    // default) or every step.
    void setDrawsByColumns(bool byColumns) { m_byColumns = byColumns; }

    // PlottableSource (of the computed curve, the extremes' values only)
    bool drawsByColumns() const override { return m_byColumns; }
    RangeExtremes::Span extremes(Series series, qsizetype first, qsizetype last) const override;
    bool keysAscending(Series series) const override { return entry(series).ascending; }
    const RunningCurveFit::Curve &curve() const override { return m_curve; }

    // Where Series20 lies below Series14 at the same point index: the lowest Series20 and the
    // highest Series14 value of those points among [first, last).
    RangeExtremes::Span lowerBandExtremes(qsizetype first, qsizetype last) const;

    // The X span of a series' points, and the span of the values of its points with X in
    // `keys` (all of them for an empty range), as QCustomPlot's automatic ranges take them;
    // `found` false when there is none.
    QCPRange keyRange(Series series, bool &found) const;
    QCPRange valueRange(Series series, const QCPRange &keys, bool &found) const;

    // The first point at or after `index` that has a label; -1 for none.
    qsizetype nextLabelled(Series series, qsizetype index) const;

    QCPAbstractPlottable *plottable(Series series) const;

    // Drawn or not (the legend's tick): a hidden series keeps and receives its points, and
    // counts neither for the axes' automatic ranges nor for the mouse.
    void setShown(Series series, bool shown);
    bool shown(Series series) const { return entry(series).shown; }

    // The candle at `step` and the point every value series holds at X = step + 1 (where
    // the line that drew the candle put its points); none for a step without a candle.
    std::optional<StepValues> valuesAt(qsizetype step) const;
    // The indices [first, last) of the points whose X may lie in [lowerX, upperX]: found
    // by bisection while the series' X values have only grown, else all of them.
    std::pair<qsizetype, qsizetype> indexRange(Series series, double lowerX, double upperX) const;

    // The point at `index` (in the order added), in plot coordinates of its own axes;
    // false when there is none. For the candles, Y is the close.
    bool pointAt(Series series, qsizetype index, double &x, double &y) const;

private:
    // The index of the point whose X is exactly `x`, if there is one.
    std::optional<qsizetype> indexAtX(Series series, double x) const;

    struct Entry
    {
        const SeriesSpec *spec = nullptr;
        QCPAbstractPlottable *plottable = nullptr;
        // The plottable's data, which it owns; one of them is set, by the kind of plottable.
        QCPDataContainer<QCPGraphData> *graph = nullptr;
        QCPDataContainer<QCPCurveData> *curve = nullptr;
        QCPDataContainer<QCPFinancialData> *candles = nullptr;
        QCPDataContainer<QCPBarsData> *bars = nullptr;
        std::vector<QString> labels;     // up to the last labelled point
        std::vector<qsizetype> labelled; // the points with a label, in order
        bool ascending = true;           // no X below the one before it since the last clear
        bool shown = true;
        // The points' extremes, brought up to date when asked: appended points are added
        // then; points taken away are dropped at once; `extremesStale` when points changed
        // anywhere else.
        mutable RangeExtremes extremes;
        mutable bool extremesStale = false;
    };

    // A point was labelled or unlabelled.
    static void noteLabel(Entry &target, qsizetype index, bool labelled);
    void pointsRemoved(Entry &target);
    const RangeExtremes &currentExtremes(const Entry &target) const;

    Entry &entry(Series series) { return m_entries[LayoutIndex(series)]; }
    const Entry &entry(Series series) const { return m_entries[LayoutIndex(series)]; }

    std::array<Entry, SeriesLayout.size()> m_entries;
    bool m_candlesChanged = false;
    bool m_byColumns = true;
    RunningCurveFit m_fit;          // follows the candles' closes
    RunningCurveFit::Curve m_curve; // as last fitted
    mutable RangeExtremes m_lowerBand;
};

} // namespace velmorant
