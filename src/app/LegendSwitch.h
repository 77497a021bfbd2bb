// The chart's legend in the window: the chart menu's "범례" shows and hides it, and the
// viewer's state file keeps whether it is shown and which series are unticked.
#pragma once

#include <QObject>

namespace velmorant {

class ChartMenu;
class ChartView;
class ViewerState;

class LegendSwitch : public QObject
{
    Q_OBJECT
public:
    static const QString MenuText; // "범례"

    // Restores the legend and the unticked series as the viewer last left them.
    LegendSwitch(ChartView &chart, ViewerState &state, ChartMenu &menu);

    void setShown(bool shown);
    void toggle();

private:
    void rememberHidden();

    ChartView &m_chart;
    ViewerState &m_state;
};

} // namespace velmorant
