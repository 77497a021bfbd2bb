// Chart8: the window's chart. Three stacked value bands over one step axis, the 27
// series of the series table, the curve fitted to the candles and the chart's tools,
// drawn with QCustomPlot behind this widget.
#pragma once

#include "chart/ChartProbe.h"
#include "chart/DrawnTexts.h"
#include "chart/StepMarkers.h"
#include "chart/StepValues.h"
#include "replay/StepBackChart.h"

#include <QImage>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QCustomPlot;
class QMouseEvent;
class QWheelEvent;
class QCPAbstractPlottable;

namespace velmorant {

// Adding a point only appends it; the widget draws on its own, at most about 30 times a
// second and never more than a quarter of the time when drawing is slow, so a replay
// that pumps the event loop after every line sees each step within a frame. Mouse: a
// drag to the lower right zooms into its rectangle (to the upper left: back), a right
// drag scrolls, the wheel scrolls along the steps (inverted), a double click or the
// Home key returns to the automatic view; scrolling stays inside the data. A right click
// without a drag asks for the chart's menu. A click on a legend entry ticks or unticks its
// series.
class ChartView final : public QWidget, public StepBackChart
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    // Chart
    QString titleText() const override;
    void setTitleText(const QString &text) override;
    void setTitleVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void clearSeries(Series series) override;
    void addCandle(double open, double high, double low, double close,
                   const QString &label) override;
    qsizetype pointCount(Series series) const override;
    // Throws std::out_of_range for a point that is not there.
    void setPointLabel(Series series, qsizetype index, const QString &label) override;
    // Throws std::invalid_argument for Series13 (candles only) and Series16 (computed).
    void addPoint(Series series, double x, double y, const QString &label) override;
    using Chart::addPoint;
    void truncateToSteps(qsizetype steps) override;

    bool titleVisible() const;
    QFont titleFont() const;
    QString pointLabel(Series series, qsizetype index) const;

    // How a series whose steps outnumber the pixel columns is drawn: column by column, each
    // column through what can differ on screen of its steps (the default: a drawing then costs
    // the columns, not the steps), or every step as the chart first drew them (kept to compare
    // the two). Where each step has a column or more, both draw exactly the same.
    enum class Drawing { ByColumns, EveryStep };
    void setDrawing(Drawing drawing);
    Drawing drawing() const;

    // Draws now, whatever the pacing (for tools and tests).
    void replotNow();
    // The chart drawn at `size` (the widget's own size when empty), without the cursor.
    QImage renderImage(QSize size = {});
    // Back to the automatic view.
    void resetView();
    bool automaticView() const;

    // The element under a widget position, the marks tip it shows after resting there,
    // and the cursor's read-out there.
    std::optional<ChartHit> hitAt(QPoint pos) const;
    QString marksTipText(const ChartHit &hit) const;
    CursorReadout cursorReadout(QPoint pos) const;
    // How long the mouse must rest on an element before its marks tip shows.
    static constexpr int MarksTipDelayMs = 5000;

    // Every value the chart holds for a step (from 0); none for a step without a candle.
    std::optional<StepValues> valuesAt(qsizetype step) const;
    // The step of the candle nearest to a widget position along the steps, when the
    // position lies in a band and a candle stands there; and that step for the mouse.
    std::optional<qsizetype> stepAt(QPoint pos) const;
    std::optional<qsizetype> hoveredStep() const;

    // The legend, hidden until shown, and the series its entries tick: while the legend is
    // shown an unticked series is not drawn; it keeps receiving its points all the while.
    void setLegendVisible(bool visible);
    bool legendVisible() const;
    void setSeriesShown(Series series, bool shown);
    bool seriesShown(Series series) const;
    // The legend's entries as last laid out, in widget coordinates; empty while hidden.
    std::vector<LegendEntry> legendEntries() const;

    // The reviewer's marks on the stock shown, a marker at each step that has its candle (see
    // StepMarkers); and those in view, where they stand, in widget coordinates.
    void setStepMarkers(std::vector<StepMarker> markers);
    const std::vector<StepMarker> &stepMarkers() const;
    std::vector<PlacedStepMarker> placedStepMarkers() const;

    // The bands' area from the top axis down to the bottom axis, in widget coordinates,
    // as last laid out.
    QRect plotArea() const;

    // The axes' labels and the symbol labels of Series14 as the chart draws them, as last
    // laid out.
    std::vector<AxisLabel> axisLabels() const;
    std::vector<ShownMark> symbolMarks() const;

    // The QCustomPlot behind the widget and a series' plottable in it, for inspection.
    QCustomPlot *customPlot() const;
    QCPAbstractPlottable *plottable(Series series) const;
    // Drawings done so far (by the pacing or replotNow).
    qint64 replotCount() const;

signals:
    // A right click that did not drag: the place for a menu, in screen coordinates.
    void contextMenuRequested(QPoint globalPos);
    // The step under the mouse changed: it moved, left the bands, or the chart moved under it.
    void hoveredStepChanged(std::optional<qsizetype> step);
    // A series was ticked or unticked (from the legend or by setSeriesShown).
    void seriesShownChanged(Series series, bool shown);
    // After every drawing: the chart's points may have changed.
    void drawn();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Impl;
    void changed();
    void prepareDrawing();
    void showMarksTip();
    void setHoveredStep(std::optional<qsizetype> step);
    bool legendClick(QPoint pos);
    // The plot's events, one kind each; true when the plot must not see the event.
    bool followMouse(const QMouseEvent &mouse);
    bool mouseLeft();
    bool pressButton(const QMouseEvent &mouse);
    bool releaseButton(const QMouseEvent &mouse);
    bool doubleClick(const QMouseEvent &mouse);
    bool scrollByWheel(const QWheelEvent &wheel);
    void applyTick(Series series);

    std::unique_ptr<Impl> d;
};

} // namespace velmorant
