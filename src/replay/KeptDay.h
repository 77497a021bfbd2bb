// The day a run fetched and grouped, kept after the run for review: its lines, its grouping and
// a summary of every stock, from the end of the grouping pass until the next run's fetch starts,
// so that two days never sit in memory at once; and its growth while the engine writes on.
#pragma once

#include "daylog/DayLogNames.h"
#include "daylog/DayLogText.h"
#include "logrecords/NumberFormat.h"
#include "replay/DayLineOwners.h"
#include "replay/StockGrouping.h"
#include "replay/StockSummaries.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace velmorant {

class KeptDay : public QObject
{
    Q_OBJECT
public:
    KeptDay() = default;

    // Where the day came from, for following it as it grows: the name on the server, the bytes
    // fetched, and the time window and codes the run grouped with; and the day log's name
    // across fetches and restarts (the day-log cache's hash of its server, folder and name),
    // which names what the viewer keeps about it.
    struct Source
    {
        DayLogName name;
        QByteArray bytes;
        TimeWindow window;
        QString codes;
        QString hashName;
    };

    // Takes over the lines and the grouping (ordered) of a run's day log, and where it came
    // from, replacing any day kept before; kept() then finds the source in place.
    void keep(const QString &dayLogName, DayLogText &&lines, StockGrouping &&grouping,
              const NumberFormat &format, std::optional<Source> source = std::nullopt);
    // Lets the day go (a new fetch is starting).
    void drop();

    const std::optional<Source> &source() const { return m_source; }

    // The day log grew: `lines` (built from `bytes`) replaces the day's lines, and its lines
    // [from, to) are grouped into the day with the run's window and codes, new codes after the
    // last stock. A last line the engine was still writing when the day was kept is grouped
    // again once complete: `from` is then that line, which leaves the stocks its unfinished
    // text went to. Emits grew(). Throws ReplayError for a line the grouping cannot read; the
    // lines before it are then in the day.
    void grow(DayLogText &&lines, QByteArray bytes, qsizetype from, qsizetype to);
    // The day log's complete lines the day has grouped: those of the run, then those grown by.
    // A last line without its line end is grouped as the run read it, but not counted here: the
    // line is handed on again when following finds it complete.
    qsizetype linesGrouped() const { return m_linesGrouped; }

    bool isKept() const { return m_kept; }
    const QString &dayLogName() const { return m_dayLogName; }
    const DayLogText &lines() const { return m_lines; }
    const StockGrouping &grouping() const { return m_grouping; }
    const NumberFormat &format() const { return m_format; }

    // Which stock kept each line of the day log.
    const DayLineOwners &owners() const { return m_owners; }
    // The replay position of the stock that kept the line, or -1 for a line no stock kept.
    qsizetype positionOfLine(qsizetype line) const;

    // The stocks in replay order.
    qsizetype stockCount() const { return static_cast<qsizetype>(m_summaries.size()); }
    const StockLines &stockAt(qsizetype position) const;
    const std::vector<StockSummary> &summaries() const { return m_summaries; }

    // The stock a run is replaying now, or -1.
    qsizetype replaying() const { return m_replaying; }
    void setReplaying(qsizetype position);

signals:
    void kept();
    void dropped();
    void replayingChanged(qsizetype position);
    // Lines were added to the day's stocks (and maybe new stocks after the last).
    void grew();

private:
    void ungroupUnfinishedLine();
    void updatePositions();

    bool m_kept = false;
    QString m_dayLogName;
    DayLogText m_lines;
    StockGrouping m_grouping;
    NumberFormat m_format;
    std::vector<StockSummary> m_summaries;
    DayLineOwners m_owners;
    std::vector<qsizetype> m_positionOfStock; // by index into the grouping's stocks
    qsizetype m_replaying = -1;
    std::optional<Source> m_source;
    qsizetype m_linesGrouped = 0;
    // The index of a last line that had no line end yet when it was grouped, or -1.
    qsizetype m_unfinishedLine = -1;
};

} // namespace velmorant
