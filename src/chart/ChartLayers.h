// The chart's drawing layers beyond the series, each a QCustomPlot layerable of its own.
#pragma once

#include "chart/ChartProbe.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <optional>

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

// Adds the layers, in drawing order below the series: the grid band (under the grid)
// and the shaded band between Series20 and Series14 (over the grid); above them the
// symbol marks of Series14; above all the title and the panel's border.
void AddChartLayers(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series,
                    const ChartTitle &title);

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
