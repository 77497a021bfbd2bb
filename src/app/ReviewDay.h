// The day a run fetched and grouped, kept after the run for review: its lines, its grouping
// and a summary of every stock, from the end of the grouping pass until the next run's fetch
// starts, so that two days never sit in memory at once.
#pragma once

#include "app/StockPictures.h"
#include "daylog/DayLogNames.h"
#include "daylog/DayLogText.h"
#include "logrecords/NumberFormat.h"
#include "replay/StockGrouping.h"

#include <QObject>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace velmorant {

// One stock of the kept day as the stock list shows it.
struct StockSummary
{
    qsizetype position = 0; // replay order, 0-based (as the pictures count it)
    QString code;
    qsizetype lineCount = 0;          // lines kept inside the time window
    std::optional<QTime> firstTime;   // time stamps of its first and last lines
    std::optional<QTime> lastTime;    //
    std::optional<qint64> firstPrice; // current price of its first and last priced lines
    std::optional<qint64> lastPrice;  //

    // The last price's change from the first, in percent; nothing without both prices or
    // with a first price of 0.
    std::optional<double> changePercent() const;
};

class ReviewDay : public QObject
{
    Q_OBJECT
public:
    ReviewDay() = default;

    // Takes over the lines and the grouping (ordered) of a run's day log, replacing any day
    // kept before.
    // `picturesFolder` holds one folder of pictures per day log.
    void keep(const QString &dayLogName, DayLogText &&lines, StockGrouping &&grouping,
              const NumberFormat &format, const QString &picturesFolder);
    // Lets the day go (a new fetch is starting).
    void drop();

    // Where the day came from, for following it as it grows: the name on the server, the bytes
    // fetched, and the time window and codes the run grouped with.
    struct Source
    {
        DayLogName name;
        QByteArray bytes;
        TimeWindow window;
        QString codes;
    };
    void setSource(Source source) { m_source = std::move(source); }
    const std::optional<Source> &source() const { return m_source; }

    // The day log grew: `lines` (built from `bytes`) replaces the day's lines, and its lines
    // [from, to) are grouped into the day with the run's window and codes, new codes after the
    // last stock. Emits grew(). Throws ReplayError for a line the grouping cannot read; the
    // lines before it are then in the day.
    void grow(DayLogText &&lines, QByteArray bytes, qsizetype from, qsizetype to);
    // The day log's lines the day has grouped: those of the run, then those grown by.
    qsizetype linesGrouped() const { return m_linesGrouped; }

    bool isKept() const { return m_kept; }
    const QString &dayLogName() const { return m_dayLogName; }
    const DayLogText &lines() const { return m_lines; }
    const StockGrouping &grouping() const { return m_grouping; }
    const NumberFormat &format() const { return m_format; }
    // Where pictures of the day's stocks go.
    StockPictures pictures() const { return StockPictures(m_picturesFolder, m_dayLogName); }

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
    bool m_kept = false;
    QString m_dayLogName;
    DayLogText m_lines;
    StockGrouping m_grouping;
    NumberFormat m_format;
    QString m_picturesFolder;
    std::vector<StockSummary> m_summaries;
    qsizetype m_replaying = -1;
    std::optional<Source> m_source;
    qsizetype m_linesGrouped = 0;
};

// The summaries of the grouped stocks in replay order. The prices come from the first and
// the last line of each stock that reads with a current price above 0, found from either
// end, so a day costs a few line reads a stock, not a read of every line.
std::vector<StockSummary> SummarizeStocks(const LogLinesView &lines, const StockGrouping &grouping,
                                          const NumberFormat &format);

} // namespace velmorant
