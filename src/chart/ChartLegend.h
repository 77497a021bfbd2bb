// The chart's legend, as the layout stores it for a build that shows it: centred down the
// plot's left side, one entry per series in the series table's order, each a check box and
// the legend text in the series' colour ("Lucida Console", 12 pixels), no symbols, on a
// panel 70 % transparent that stands over the plot and takes no room from it. Hidden until
// shown.
#pragma once

#include "chart/DrawnTexts.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <array>
#include <optional>
#include <vector>

class QCustomPlot;

namespace velmorant {

class ChartSeries;
struct BandAxes;

class ChartLegend
{
public:
    // Draws on the plot's "legend" layer, over the series and the axes' labels.
    ChartLegend(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series);

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    static QFont font();

    // The panel and its entries as laid out against the plot as last laid out; empty
    // while the legend is hidden.
    QRectF panel() const;
    std::vector<LegendEntry> entries() const;
    // The series of the entry at `pos`, when the legend is shown and one is there.
    std::optional<Series> entryAt(QPointF pos) const;

private:
    const BandAxes &m_axes;
    const ChartSeries &m_series;
    bool m_visible = false;
    // The texts never change: measured once.
    double m_rowHeight = 0;
    double m_textWidth = 0;
};

} // namespace velmorant
