// A stock of the kept day opened at leisure, with no run going: drawn whole at once, exactly
// as its replay leaves it at its last line, then stepped back and forth by the step keys.
#pragma once

#include "replay/LogLinesView.h"
#include "replay/StepSource.h"
#include "replay/SteppingTarget.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace velmorant {

class ChartView;
class NoticePanel;
class KeptDay;
class StockStepper;

class OpenStockController : public QObject, public SteppingTarget
{
    Q_OBJECT
public:
    OpenStockController(KeptDay &day, ChartView &chart, NoticePanel &notice);
    ~OpenStockController() override;

    // Draws the stock at replay position `position` whole (one drawing). Refused (false) while
    // a run replays or with no day kept. A line that fails leaves the chart up to the step
    // before it and says so in the notice.
    bool open(qsizetype position);
    // The next and the previous stock in replay order, from the one open (or the first).
    bool openNext();
    bool openPrevious();
    // Lets the stock go; the chart keeps what it shows.
    void close();

    bool isOpen() const { return m_stepper != nullptr; }
    qsizetype position() const { return m_position; }
    QString stockCode() const;
    // The steps on the chart (the step shown, counted from 1; 0 before the first).
    qsizetype shownSteps() const;

    // Where a step (0-based) of the open stock came from; nothing with no stock open.
    std::optional<StepSource> stepSource(qsizetype step) const;

    // SteppingTarget: the moves act only while a stock is open.
    void forward(qsizetype steps) override;
    void back(qsizetype steps) override;
    void toEnd() override;
    void toTime(QTime time) override;
    void toRow(qsizetype row) override;
    std::optional<qsizetype> lineShown() const override;

signals:
    void opened(qsizetype position);
    // After every move, with the steps then shown.
    void shownStepChanged(qsizetype shownSteps);

private:
    // The day log grew: the open stock takes its new lines, and when its last step was shown,
    // it goes on to its new last step, as its replay would have drawn them.
    void dayGrew();
    void afterMove();

    KeptDay &m_day;
    ChartView &m_chart;
    NoticePanel &m_notice;
    std::optional<LogLinesView> m_lines;
    std::unique_ptr<StockStepper> m_stepper;
    qsizetype m_position = -1;
};

} // namespace velmorant
