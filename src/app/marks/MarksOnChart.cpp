#include "app/marks/MarksOnChart.h"

#include "app/review/LineNavigator.h"
#include "app/review/OpenStockController.h"
#include "chart/ChartView.h"
#include "replay/KeptDay.h"

namespace velmorant {

MarksOnChart::MarksOnChart(const Pieces &pieces, const DayMarks &marks, QObject *parent)
    : QObject(parent), m_pieces(pieces), m_marks(marks)
{
    KeptDay &day = pieces.day;
    connect(&day, &KeptDay::kept, this, &MarksOnChart::update);
    connect(&day, &KeptDay::dropped, this, &MarksOnChart::update);
    connect(&day, &KeptDay::grew, this, &MarksOnChart::update);
    connect(&day, &KeptDay::replayingChanged, this, &MarksOnChart::update);
    connect(&pieces.openStock, &OpenStockController::opened, this, &MarksOnChart::update);
    // Steps come and go with every drawing of a run or a move of the keys.
    connect(&pieces.chart, &ChartView::drawn, this, [this] {
        if (!m_marks.empty() || !m_pieces.chart.stepMarkers().empty())
            update();
    });
}

qsizetype MarksOnChart::positionOnChart() const
{
    if (!m_pieces.day.isKept())
        return -1;
    if (m_pieces.day.replaying() >= 0)
        return m_pieces.day.replaying();
    return m_pieces.openStock.isOpen() ? m_pieces.openStock.position() : -1;
}

std::optional<qsizetype> MarksOnChart::stepOfLine(qsizetype line, qsizetype steps) const
{
    // The steps' lines grow with the steps: find the first step whose line lies after `line`.
    qsizetype low = 0;
    qsizetype high = steps;
    qsizetype lastLineAtOrBefore = -1;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const std::optional<StepSource> source = m_pieces.stepSources(middle);
        if (!source)
            return std::nullopt;
        const qsizetype stepLine = source->lineNumber - 1;
        if (stepLine <= line) {
            low = middle + 1;
            lastLineAtOrBefore = stepLine;
        } else {
            high = middle;
        }
    }
    if (low == 0)
        return std::nullopt; // no step at or before the line
    const qsizetype step = low - 1;
    if (low < steps || lastLineAtOrBefore == line)
        return step;
    // The chart's last step lies before the line: it is the line's step only once the chart
    // has read the line without a step after it.
    const std::optional<qsizetype> shown = m_pieces.navigator.lineShown();
    return shown && *shown >= line ? std::optional<qsizetype>(step) : std::nullopt;
}

void MarksOnChart::update()
{
    std::vector<StepMarker> markers;
    const qsizetype position = positionOnChart();
    if (position >= 0 && !m_marks.empty()) {
        const qsizetype steps = m_pieces.chart.pointCount(Series::Series13);
        for (const DayMark &mark : m_marks.all()) {
            if (m_pieces.day.positionOfLine(mark.line) != position)
                continue;
            if (const std::optional<qsizetype> step = stepOfLine(mark.line, steps))
                markers.push_back({*step, mark.note.isEmpty() ? NoNote : mark.note});
        }
    }
    m_pieces.chart.setStepMarkers(std::move(markers));
}

} // namespace velmorant
