// The engine's own words beside the chart: the pane "로그 보기" (F4 and the chart menu open and
// close it; its width, open state and scope kept in the state file) with the kept day's lines,
// the line where the chart stands highlighted and kept in view as the chart moves, a click or
// Enter on a line taking the chart to its step; and find in the day (Ctrl+F).
#pragma once

#include "app/daylines/DayLinesModel.h"
#include "app/shell/PanelMemory.h"

#include <QObject>

class QSplitter;

namespace velmorant {

class ChartMenu;
class ChartView;
class DayFindController;
class DayLinesWidget;
class KeptDay;
class LineNavigator;
class NoticePanel;
class SplitterPane;
class StateFile;
class WindowActions;

class DayLinesController : public QObject
{
    Q_OBJECT
public:
    struct Pieces
    {
        KeptDay &day;
        LineNavigator &navigator;
        QSplitter &chartSplitter; // the pane's place
        ChartView &chart;
        NoticePanel &notice;
        WindowActions &actions;
        ChartMenu &menu;
        StateFile &state;
    };

    explicit DayLinesController(const Pieces &pieces);

    DayLinesWidget &widget() { return *m_widget; }
    SplitterPane &pane() { return *m_pane; }
    DayFindController &find() { return *m_find; }

    // Ctrl+F: the pane opened if it is closed, the keyboard in the find box.
    void openFind();
    void setScope(DayLinesModel::Scope scope);
    // Takes the chart to the step of the day-log line (the stock on the chart, another stock
    // opened there; nothing moves for a line of no stock) and shows the line in the pane.
    void goTo(qsizetype line);

private:
    void addActions();
    void stockShownChanged();
    void lineShownChanged();
    void dayChanged();
    void showCaption();
    void chartTakesKeyboard();

    Pieces m_pieces;
    PanelMemory m_memory;
    DayLinesWidget *m_widget;  // owned by the chart's splitter
    SplitterPane *m_pane;      // owned by the chart's splitter
    DayFindController *m_find; // owned by this
};

} // namespace velmorant
