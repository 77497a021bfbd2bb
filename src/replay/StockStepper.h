// Steps through one stock of a grouped day, forward and back, onto a chart: the same reading
// and plotting as its replay, so every step shows what the replay showed at that line.
#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "replay/Chart.h"
#include "replay/LogLinesView.h"
#include "replay/ReplayError.h"
#include "replay/StepSource.h"
#include "replay/StockGrouping.h"

#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace velmorant {

class ScannedLine;
class StepBackChart;
class StepChart;

// The stock's state lies between its lines: after `linesRead()` of them. A step is a line that
// plotted a candle; the steps shown are those whose lines have been read. Lines are read through
// ReadLine and PlotLine, as the replay reads them, with the line values carried in from the
// stocks before and the title starting as the file name.
//
// Going back drops the chart's last steps and restores the title and the carried time as they
// stood after the step's line, so going forward again reads the same lines from the same state
// and draws the same points. A line that fails stops the stepper just before it: the chart
// and the state as they were, the failure kept in failure().
class StockStepper
{
public:
    // The log, the stock and the chart must outlive the stepper. The chart is taken as showing
    // the stock's start (see showStart); a chart that is not a StepBackChart cannot go back,
    // and the stepper then keeps no history of steps: it reads forward only (no toTime, no
    // step's line).
    StockStepper(const LogLinesView &lines, const StockLines &stock, QString fileName,
                 const LineValues &carriedIn, const NumberFormat &format, Chart &chart);

    // The day log grew and the stock with it (lines added after its last, at the same place in
    // the new log): the stepper goes on over `lines` and `stock`, which replace those it had,
    // where it stands. The steps it has not read yet include the new lines.
    void stockGrew(const LogLinesView &lines, const StockLines &stock);

    // Puts the chart at the stock's start: every series cleared, the title the file name.
    void showStart();

    // Whether the moves below act (they do unless told otherwise): a replay lets the user move
    // its stock only while it holds between two rows, never while a row is being read.
    void setMovable(bool movable) { m_movable = movable; }
    bool movable() const { return m_movable; }

    // The next `steps` steps (fewer at the stock's end or at a failing line).
    void forward(qsizetype steps);
    // Back `steps` steps, down to none.
    void back(qsizetype steps);
    // Every line of the stock read: the last step, as the replay leaves the stock.
    void toEnd();
    // The first `steps` steps shown, and no line after the last of them read (for 0: none).
    void toStep(qsizetype steps);
    // The stock's first `lines` lines read, and no other: the step of its last line shown, or of
    // the last line before it that plotted one. Going back needs a chart that can go back.
    void toLinesRead(qsizetype lines);
    // The first step whose time is at or after `time`; false, with the stock read to its end,
    // when there is none.
    bool toTime(QTime time);

    // The replay's own reading, for the loop that reads ahead: the stock's next line (the one
    // after linesRead()), made ready elsewhere, with the file name the title rule writes as the
    // window names it now; and an empty row below the stock's last line. Throws ReplayError for
    // a line that fails; the state is then as failure() describes.
    void readLine(const ScannedLine &line, QStringView fileName);
    void readEmptyRow(QStringView fileName);

    qsizetype shownSteps() const { return m_shown; }
    // The stock's steps, once its lines have all been read.
    std::optional<qsizetype> stepCount() const;
    qsizetype linesRead() const { return m_position; }
    // The day-log index (0-based) of the last line read, where the stock stands; nothing before
    // its first line.
    std::optional<qsizetype> lastLineRead() const;
    qsizetype lineCount() const { return static_cast<qsizetype>(m_stock->lines.size()); }
    // The day-log index (0-based) of the line that plotted step `step` (0-based), for a step
    // read so far.
    std::optional<qsizetype> stepLineIndex(qsizetype step) const;
    // Where a shown step came from.
    std::optional<StepSource> stepSource(qsizetype step) const;
    // The failure of the last operation, if a line failed.
    const std::optional<ReplayError> &failure() const { return m_failure; }
    // The line values as they stand: what the next stock carries in.
    const LineValues &values() const { return m_values; }
    const QString &title() const { return m_title; }
    const StockLines &stock() const { return *m_stock; }
    bool canGoBack() const { return m_stepBack != nullptr; }

private:
    struct TitleChange
    {
        qsizetype position; // lines read when the title became `title`
        QString title;
    };

    struct LineRead
    {
        bool plotted = false;
        bool titleChanged = false;
    };

    // Reads and plots one line; throws ReplayError, naming `lineNumber`.
    LineRead read(const ScannedLine &line, qsizetype lineNumber, QStringView fileName);
    // Past the line just read.
    void advance(LineRead read);
    // The next line read, or false at the stock's end or a failing line.
    bool readNextLine();
    void restoreTo(qsizetype position);
    void restoreCarriedTime(qsizetype position);
    QString titleAt(qsizetype position) const;

    LogLinesView m_lines;
    const StockLines *m_stock;
    const QString m_fileName;
    const LineValues m_carriedIn;
    const NumberFormat m_format;
    Chart &m_chart;
    StepBackChart *m_stepBack;
    StepChart *m_stepChart; // the chart, when it is the headless one

    LineValues m_values;
    QString m_title;
    qsizetype m_position = 0; // lines read
    qsizetype m_shown = 0;    // steps on the chart
    qsizetype m_frontier = 0; // the furthest `m_position` has been
    bool m_ended = false;     // every line read once
    bool m_movable = true;
    std::vector<qsizetype> m_stepLines; // per step read so far: its line's place in the stock
    std::vector<int> m_stepSeconds;     // and its time, in seconds of the day
    std::vector<TitleChange> m_titles;  // the title's changes, by position
    std::optional<ReplayError> m_failure;
};

// The line values the replay carries into the stock at replay position `position` of the
// grouping: the time of the last line holding one, read in the stocks before it, and nothing
// at the run's start.
LineValues CarriedInValues(const LogLinesView &lines, const StockGrouping &grouping,
                           qsizetype position, const NumberFormat &format);

} // namespace velmorant
