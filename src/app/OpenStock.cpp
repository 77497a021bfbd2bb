/*
 * Shows one stock of the kept day on the chart outside any run, letting the user step through it.
 * open builds a StockStepper over the day's lines, draws every step at once and reports the
 * position. The move methods forward to the stepper and each ends in afterMove, which reports a
 * failed line and the number of shown steps. The day's signals close the stock when the day is
 * dropped or a run starts replaying, and extend it when the day grows.
 */
#include "app/OpenStock.h"

#include "app/NoticePanel.h"
#include "app/ReviewDay.h"
#include "app/StepTexts.h"
#include "chart/ChartView.h"
#include "replay/StockStepper.h"

namespace velmorant {

namespace {

constexpr int kFailureNoticeMs = 4000;

} // namespace

OpenStock::OpenStock(ReviewDay &day, ChartView &chart, NoticePanel &notice)
    : QObject(&chart), m_day(day), m_chart(chart), m_notice(notice)
{
    // The stock's lines go with the day.
    connect(&m_day, &ReviewDay::dropped, this, &OpenStock::close);
    connect(&m_day, &ReviewDay::grew, this, &OpenStock::dayGrew);
    // A run that starts replaying takes the chart over.
    connect(&m_day, &ReviewDay::replayingChanged, this, [this](qsizetype position) {
        // replayingChanged(-1) also arrives when a run ends or the day is dropped; only a real
        // position closes the stock.
        if (position >= 0)
            close();
    });
}

OpenStock::~OpenStock() = default;

bool OpenStock::open(qsizetype position)
{
    // A refused open leaves any open stock as it is: at position 0, openPrevious asks for -1 and
    // the stock at 0 stays open.
    if (!m_day.isKept() || m_day.replaying() >= 0 || position < 0 || position >= m_day.stockCount())
        return false;
    close();
    // The stepper works on m_lines, so m_lines is set before the stepper is built, and close
    // releases the stepper before the lines.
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

bool OpenStock::openNext()
{
    return open(isOpen() ? m_position + 1 : 0);
}

bool OpenStock::openPrevious()
{
    return open(isOpen() ? m_position - 1 : 0);
}

void OpenStock::close()
{
    m_stepper.reset();
    m_lines.reset();
    m_position = -1;
}

void OpenStock::dayGrew()
{
    if (!m_stepper)
        return;
    // Asked before the stepper takes the new lines: its stock may have moved in memory.
    const std::optional<qsizetype> steps = m_stepper->stepCount();
    // Only a viewer already at the last step follows the growth; when the step count is unknown,
    // the new steps wait too.
    const bool atLastStep = steps && *steps == m_stepper->shownSteps();
    m_lines.emplace(m_day.lines());
    m_stepper->stockGrew(*m_lines, m_day.stockAt(m_position));
    if (!atLastStep)
        return; // the new steps wait until the user goes on to them
    const qsizetype before = m_stepper->shownSteps();
    m_stepper->toEnd();
    // Nothing new is shown and nothing failed, so there is no redraw and no signal.
    if (m_stepper->shownSteps() == before && !m_stepper->failure())
        return;
    m_chart.replotNow();
    if (const std::optional<ReplayError> &failure = m_stepper->failure())
        m_notice.showBriefly(steptexts::lineFailed(*failure), kFailureNoticeMs);
    afterMove();
}

QString OpenStock::stockCode() const
{
    return m_stepper ? m_stepper->stock().title : QString();
}

qsizetype OpenStock::shownSteps() const
{
    return m_stepper ? m_stepper->shownSteps() : 0;
}

std::optional<StepSource> OpenStock::stepSource(qsizetype step) const
{
    if (!m_stepper)
        return std::nullopt;
    return m_stepper->stepSource(step);
}

void OpenStock::forward(qsizetype steps)
{
    if (!m_stepper)
        return;
    m_stepper->forward(steps);
    afterMove();
}

void OpenStock::back(qsizetype steps)
{
    if (!m_stepper)
        return;
    m_stepper->back(steps);
    afterMove();
}

void OpenStock::toEnd()
{
    if (!m_stepper)
        return;
    m_stepper->toEnd();
    afterMove();
}

void OpenStock::toTime(QTime time)
{
    if (!m_stepper)
        return;
    m_stepper->toTime(time);
    afterMove();
}

void OpenStock::afterMove()
{
    // This dereferences m_stepper, so every caller checks it first.
    if (const std::optional<ReplayError> &failure = m_stepper->failure())
        m_notice.showBriefly(steptexts::lineFailed(*failure), kFailureNoticeMs);
    emit shownStepChanged(m_stepper->shownSteps());
}

} // namespace velmorant
