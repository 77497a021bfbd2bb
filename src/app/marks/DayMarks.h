// The marks a reviewer left on one day log: a step of a stock, with a note, each named by the
// day-log line that plotted the step. Lines are only ever added to a day log, so the line names
// the same step again after a re-fetch of the same day, or a restart.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace velmorant {

struct DayMark
{
    qsizetype line = 0; // the day log's line (0-based) that plotted the step: the mark's name
    QString stockCode;
    qsizetype step = 0; // the step as the chart showed it when marked, from 1
    QString time;       // the step's time, as its candle's label
    QString note;
    friend bool operator==(const DayMark &, const DayMark &) = default;
};

class DayMarks
{
public:
    // Adds the mark; a mark of the same line is replaced (a new note for the same step).
    void put(DayMark mark);
    // Removes the mark of the line; false when there is none.
    bool remove(qsizetype line);
    // The mark of the line, or null.
    const DayMark *find(qsizetype line) const;

    // In the day log's order.
    const std::vector<DayMark> &all() const { return m_marks; }
    bool empty() const { return m_marks.empty(); }
    qsizetype count() const { return static_cast<qsizetype>(m_marks.size()); }

    friend bool operator==(const DayMarks &, const DayMarks &) = default;

private:
    std::vector<DayMark> m_marks;
};

} // namespace velmorant
