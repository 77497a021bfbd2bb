// The chart's drawing layers beyond the series, each a QCustomPlot layerable of its own.
#pragma once

#include "chart/ChartProbe.h"
#include "chart/DrawnTexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QCustomPlot;
class QCPLayer;
class QCPLayerable;

namespace velmorant {

class ChartSeries;
struct BandAxes;

struct ChartTitle
{
    QString text;
    bool visible = false;
    QFont font;
};

// Adds the layers, in drawing order below the series: the grid band (under the grid),
// the grid lines, and the shaded band between Series20 and Series14 (over the grid);
// above them the axes' labels and the symbol marks of Series14; above all the title and
// the panel's border.
void AddChartLayers(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series,
                    const ChartTitle &title);

// Series14's labels at their points, only those in view; a label that would overlap one
// kept before it, or stand above or below one, is left out, so a long stock shows one
// readable row of labels along its line and stays quick to draw; all show once the view
// is zoomed in far enough for them to stand apart.
class SymbolMarks
{
public:
    SymbolMarks();
    QFont font() const { return m_font; }
    // Where the labels may stand: the whole plot.
    static QRect area(const BandAxes &axes);
    std::vector<ShownMark> place(const ChartSeries &series, const BandAxes &axes);

private:
    // Symbol labels are few distinct texts, over and over: measured once each.
    double widthOf(const QString &label);

    QFont m_font;
    QFontMetricsF m_metrics;
    QHash<QString, double> m_widths;
};

// What follows the mouse, on a buffered layer of its own at the top, so that moving it
// redraws only that layer: the cursor with its read-out, the hovered element's
// highlight and the marks tip.
class ChartOverlay
{
public:
    ChartOverlay(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series);

    struct State
    {
        std::optional<QPointF> cursor;
        std::optional<ChartHit> hover;
        QString tip; // shown when not empty
        QPointF tipAt;
    };
    const State &state() const;
    // Redraws the overlay's layer alone when the state changed.
    void update(const State &state);

private:
    QCPLayer *m_layer;
    QCPLayerable *m_item; // owned by the plot
};

} // namespace velmorant
