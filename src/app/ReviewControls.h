// The window's review of the kept day: the stock list beside the chart (F2 and the chart
// menu), a stock opened at leisure (Enter or a double click in the list, PgDn and PgUp), the
// step keys pointed at it, Ctrl+G's time box and Ctrl+S's picture of the chart.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSplitter;
class QWidget;

namespace velmorant {

class ChartMenu;
class ChartView;
class NoticePanel;
class OpenStock;
class ReviewDay;
class StepKeys;
class StockListPanel;
class StockListPlace;
class TimeBox;
class ViewerState;
class WindowKeys;

class ReviewControls : public QObject
{
    Q_OBJECT
public:
    struct Pieces
    {
        QSplitter &chartSplitter; // the chart's splitter, the list's place
        ChartView &chart;
        NoticePanel &notice;
        WindowKeys &keys;
        ChartMenu &menu;
        ViewerState &state;
        StepKeys &stepKeys;
    };

    explicit ReviewControls(const Pieces &pieces);
    ~ReviewControls() override;

    ReviewDay &day() { return *m_day; }
    StockListPanel &list() { return *m_list; }
    StockListPlace &listPlace() { return *m_listPlace; }
    OpenStock &openStock() { return *m_openStock; }
    TimeBox &timeBox() { return *m_timeBox; }

    // Ctrl+S: the chart as it stands, at its size, as
    // <day log's picture folder>/<position>-<stock code>-<step>.png; the notice says where.
    // Nothing is written while no stock of the kept day is on the chart.
    void saveChartPicture();

private:
    void openFromList(qsizetype position);

    Pieces m_pieces;
    std::unique_ptr<ReviewDay> m_day;
    StockListPanel *m_list;      // owned by the chart's splitter
    StockListPlace *m_listPlace; // owned by the chart's splitter
    OpenStock *m_openStock;      // owned by the chart
    TimeBox *m_timeBox;          // owned by the chart
};

} // namespace velmorant
