#include "app/review/OpenStockController.h"

#include "app/shell/FailureTexts.h"
#include "app/widgets/NoticePanel.h"
#include "chart/ChartView.h"
#include "replay/KeptDay.h"
#include "replay/StockStepper.h"

namespace velmorant {

OpenStockController::OpenStockController(KeptDay &day, ChartView &chart, NoticePanel &notice)
    : QObject(&chart), m_day(day), m_chart(chart), m_notice(notice)
{
    // The stock's lines go with the day.
    connect(&m_day, &KeptDay::dropped, this, &OpenStockController::close);
    connect(&m_day, &KeptDay::grew, this, &OpenStockController::dayGrew);
    // A run that starts replaying takes the chart over.
    connect(&m_day, &KeptDay::replayingChanged, this, [this](qsizetype position) {
        if (position >= 0)
            close();
    });
}

OpenStockController::~OpenStockController() = default;

bool OpenStockController::open(qsizetype position)
{
    if (!m_day.isKept() || m_day.replaying() >= 0 || position < 0 || position >= m_day.stockCount())
        return false;
    close();
    m_lines.emplace(m_day.lines());
    m_position = position;
    m_stepper = std::make_unique<StockStepper>(
        *m_lines, m_day.stockAt(position), m_day.dayLogName(),
        CarriedInValues(*m_lines, m_day.grouping(), position, m_day.format()), m_day.format(),
        m_chart);
    m_chart.resetView();
    m_chart.setEnabled(true);
    m_chart.setTitleVisible(true);
    m_stepper->showStart();
    m_stepper->toEnd();
    // Every step added, then one drawing.
    m_chart.replotNow();
    emit opened(position);
    afterMove();
    return true;
}

bool OpenStockController::openNext()
{
    return open(isOpen() ? m_position + 1 : 0);
}

bool OpenStockController::openPrevious()
{
    return open(isOpen() ? m_position - 1 : 0);
}

void OpenStockController::close()
{
    m_stepper.reset();
    m_lines.reset();
    m_position = -1;
}

void OpenStockController::dayGrew()
{
    if (!m_stepper)
        return;
    if (m_position >= m_day.stockCount()) {
        // Its only line was one the engine had not finished, and it went to another stock.
        close();
        return;
    }
    if (static_cast<qsizetype>(m_day.stockAt(m_position).lines.size()) < m_stepper->linesRead()) {
        // A line it had read, unfinished then, went to another stock once complete: the stock
        // is drawn again from its lines as they are now.
        open(m_position);
        return;
    }
    // Asked before the stepper takes the new lines: its stock may have moved in memory.
    const std::optional<qsizetype> steps = m_stepper->stepCount();
    const bool atLastStep = steps && *steps == m_stepper->shownSteps();
    m_lines.emplace(m_day.lines());
    m_stepper->stockGrew(*m_lines, m_day.stockAt(m_position));
    if (!atLastStep)
        return; // the new steps wait until the user goes on to them
    const qsizetype before = m_stepper->shownSteps();
    m_stepper->toEnd();
    if (m_stepper->shownSteps() == before && !m_stepper->failure())
        return;
    m_chart.replotNow();
    if (const std::optional<ReplayError> &failure = m_stepper->failure())
        m_notice.tell(StepFailureText(*failure), noticetimes::Warning);
    afterMove();
}

QString OpenStockController::stockCode() const
{
    return m_stepper ? m_stepper->stock().title : QString();
}

qsizetype OpenStockController::shownSteps() const
{
    return m_stepper ? m_stepper->shownSteps() : 0;
}

std::optional<StepSource> OpenStockController::stepSource(qsizetype step) const
{
    if (!m_stepper)
        return std::nullopt;
    return m_stepper->stepSource(step);
}

void OpenStockController::forward(qsizetype steps)
{
    if (!m_stepper)
        return;
    m_stepper->forward(steps);
    afterMove();
}

void OpenStockController::back(qsizetype steps)
{
    if (!m_stepper)
        return;
    m_stepper->back(steps);
    afterMove();
}

void OpenStockController::toEnd()
{
    if (!m_stepper)
        return;
    m_stepper->toEnd();
    afterMove();
}

void OpenStockController::toTime(QTime time)
{
    if (!m_stepper)
        return;
    m_stepper->toTime(time);
    afterMove();
}

void OpenStockController::toRow(qsizetype row)
{
    if (!m_stepper)
        return;
    m_stepper->toLinesRead(row + 1);
    afterMove();
}

std::optional<qsizetype> OpenStockController::lineShown() const
{
    if (!m_stepper)
        return std::nullopt;
    return m_stepper->lastLineRead();
}

void OpenStockController::afterMove()
{
    if (const std::optional<ReplayError> &failure = m_stepper->failure())
        m_notice.tell(StepFailureText(*failure), noticetimes::Warning);
    emit shownStepChanged(m_stepper->shownSteps());
}

} // namespace velmorant
