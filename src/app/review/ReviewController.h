// The review of the kept day: the stock list beside the chart (F2 and the chart menu), a stock
// opened at leisure (Enter or a double click in the list, PgDn and PgUp), the step keys pointed
// at it, Ctrl+G's time box and Ctrl+S's picture of the chart.
#pragma once

#include <QObject>
#include <QString>

class QSplitter;

namespace velmorant {

class ChartMenu;
class ChartView;
class KeptDay;
class LineNavigator;
class NoticePanel;
class OpenStockController;
class SplitterPane;
class StateFile;
class StepKeys;
class StockListWidget;
class TimeBox;
class WindowActions;

class ReviewController : public QObject
{
    Q_OBJECT
public:
    struct Pieces
    {
        KeptDay &day;
        QSplitter &chartSplitter; // the chart's splitter, the list's place
        ChartView &chart;
        NoticePanel &notice;
        WindowActions &actions;
        ChartMenu &menu;
        StateFile &state;
        StepKeys &stepKeys;
        QString picturesFolder; // one folder of pictures per day log under it
    };

    explicit ReviewController(const Pieces &pieces);
    ~ReviewController() override;

    StockListWidget &list() { return *m_list; }
    SplitterPane &listPane() { return *m_listPane; }
    OpenStockController &openStock() { return *m_openStock; }
    TimeBox &timeBox() { return *m_timeBox; }
    // The way to any line of the day, and where the chart stands.
    LineNavigator &navigator() { return *m_navigator; }

    // Ctrl+S: the chart as it stands, at its size, as
    // <day log's picture folder>/<position>-<stock code>-<step>.png; the notice says where.
    // Nothing is written while no stock of the kept day is on the chart.
    void saveChartPicture();

private:
    void openFromList(qsizetype position);
    void addActions();

    Pieces m_pieces;
    StockListWidget *m_list;          // owned by the chart's splitter
    SplitterPane *m_listPane;         // owned by the chart's splitter
    OpenStockController *m_openStock; // owned by the chart
    TimeBox *m_timeBox;               // owned by the chart
    LineNavigator *m_navigator;       // owned by this
};

} // namespace velmorant
