// The chart's legend in the window: the chart menu's "범례" shows and hides it, and the viewer's
// state file keeps whether it is shown (as a panel's open state) and which series are unticked.
#pragma once

#include "app/shell/PanelMemory.h"

#include <QObject>

namespace velmorant {

class ChartMenu;
class ChartView;
class StateFile;
class WindowActions;

class LegendController : public QObject
{
    Q_OBJECT
public:
    static const QString MenuText; // "범례"

    // Restores the legend and the unticked series as the viewer last left them.
    LegendController(ChartView &chart, StateFile &state, WindowActions &actions, ChartMenu &menu);

    void setShown(bool shown);
    void toggle();

private:
    void rememberHidden();

    ChartView &m_chart;
    PanelMemory m_memory;
};

} // namespace velmorant
