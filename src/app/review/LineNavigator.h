// Where the chart stands in the day log, and the way to any line of it: the pane of the day's
// lines, the search results and the marks all move the chart to a line's step through here.
#pragma once

#include <QObject>
#include <optional>

namespace velmorant {

class KeptDay;
class OpenStockController;
class StepKeys;

class LineNavigator : public QObject
{
    Q_OBJECT
public:
    // `stepKeys` tells what moves: the held replay's stock during a run, else the open stock.
    LineNavigator(KeptDay &day, OpenStockController &openStock, StepKeys &stepKeys,
                  QObject *parent = nullptr);

    // Moves the chart to the step of the day log's line (0-based): on the stock on the chart, its
    // step; on another stock of the kept day, that stock opened at its step (refused while a run
    // replays). A line no stock kept moves nothing. Returns whether the chart moved there.
    bool goTo(qsizetype line);

    // The day-log line where the chart stands: the last line read of the stock on the chart.
    std::optional<qsizetype> lineShown() const;
    // The replay position of the stock on the chart: the one a run replays, else the one opened
    // at leisure; -1 for none.
    qsizetype stockShown() const;

    // Called by whoever moved the stock on the chart (the keys, a run at a pace slow enough to
    // follow, a stock opened).
    void chartMoved() { emit lineShownChanged(); }

signals:
    void lineShownChanged();
    // Another stock is on the chart (a run went on to it, or it was opened).
    void stockShownChanged();

private:
    KeptDay &m_day;
    OpenStockController &m_openStock;
    StepKeys &m_stepKeys;
};

} // namespace velmorant
