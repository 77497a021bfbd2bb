// The marks a reviewer left on steps, as the chart shows them: a small marker at the top of the
// top band over each marked step that has its candle, placed by steps through the step axis as
// the series are, with the mark's tip shown while the mouse is over it. A layer of its own draws
// them; without markers it draws nothing and looks at no mouse move.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <vector>

class QCustomPlot;
class QCPLayerable;

namespace velmorant {

class ChartSeries;
struct BandAxes;

struct StepMarker
{
    qsizetype step = 0; // from 0, the candle's X
    QString tip;
    friend bool operator==(const StepMarker &, const StepMarker &) = default;
};

// A marker where it is drawn, in the plot's coordinates.
struct PlacedStepMarker
{
    StepMarker marker;
    QRect rect;
};

class StepMarkers final : public QObject
{
    Q_OBJECT
public:
    StepMarkers(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series);

    // Replaces the markers; false when they are the same.
    bool set(std::vector<StepMarker> markers);
    const std::vector<StepMarker> &markers() const { return m_markers; }

    // The markers in view that stand on a candle, where the axes put them now.
    std::vector<PlacedStepMarker> place() const;

protected:
    // The tip follows the mouse over the plot.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideTip();

    QCustomPlot &m_plot;
    const BandAxes &m_axes;
    const ChartSeries &m_series;
    std::vector<StepMarker> m_markers;
    QCPLayerable *m_layerable; // owned by the plot
    bool m_tipShown = false;
};

} // namespace velmorant
