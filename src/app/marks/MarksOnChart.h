// The marks of the stock on the chart, as the chart's markers: each at the step its line shows,
// found through the chart's step sources (the step keys' stock: the one a run replays, else the
// one opened), with its note as the tip. A mark's step is known once the chart has read as far
// as its line, so the markers are looked at again after every drawing while the day has marks;
// without marks nothing is looked at.
#pragma once

#include "app/marks/DayMarks.h"
#include "replay/StepSource.h"

#include <QObject>
#include <optional>

namespace velmorant {

class ChartView;
class KeptDay;
class LineNavigator;
class OpenStockController;

class MarksOnChart : public QObject
{
    Q_OBJECT
public:
    struct Pieces
    {
        KeptDay &day;
        ChartView &chart;
        OpenStockController &openStock;
        LineNavigator &navigator;
        StepSourceLookup stepSources; // the steps of the stock on the chart
    };

    // Shows `marks` (which must outlive this) on the chart from now on.
    MarksOnChart(const Pieces &pieces, const DayMarks &marks, QObject *parent);

    // The marks changed, or the stock on the chart.
    void update();

    // The tip of a mark with no note.
    static inline const QString NoNote = QStringLiteral("메모 없는 표시");

private:
    // The replay position of the stock on the chart, or -1.
    qsizetype positionOnChart() const;
    // The step (from 0) of the chart's stock that the day-log line shows, once known.
    std::optional<qsizetype> stepOfLine(qsizetype line, qsizetype steps) const;

    Pieces m_pieces;
    const DayMarks &m_marks;
};

} // namespace velmorant
