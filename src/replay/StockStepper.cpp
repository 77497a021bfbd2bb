/*
 * Every forward move goes through readNextLine, which reads and plots one stock line with read and
 * then records it with advance; every backward move goes through restoreTo. Only lines read for
 * the first time (at or past m_frontier) add to the step history, which is m_stepLines,
 * m_stepSeconds and m_titles. restoreTo uses that history to recount the shown steps, cut the
 * chart back and bring back the title and carried time of a position. The history exists only for
 * a StepBackChart, so each backward move checks m_stepBack first. CarriedInValues finds the time a
 * stock starts with from the stocks replayed before it.
 */
#include "replay/StockStepper.h"

#include "logrecords/RecordErrors.h"
#include "logrecords/ScannedLine.h"
#include "replay/PlotLine.h"
#include "replay/StepBackChart.h"
#include "replay/StepChart.h"
#include "replay/TimeOfDay.h"

#include <algorithm>

namespace velmorant {

namespace {

// The time a line leaves in the values, after `values` as they stood before it.
void CopyTime(const LineValues &from, LineValues &to)
{
    to.hh = from.hh;
    to.mm = from.mm;
    to.ss = from.ss;
    to.logtime = from.logtime;
}

// Reads `line` into `values` for its time alone. The time is the first field read, so a line
// that fails further on still leaves it, as it would in a replay.
void ReadTimeOf(const ScannedLine &line, const NumberFormat &format, LineValues &values)
{
    QString title;
    // The file name is empty because only the time is kept. A RecordError is swallowed because the
    // fields read before it, the time among them, stay in `values`.
    try {
        ReadLine(line, QStringView(), title, values, format);
    } catch (const RecordError &) {
    }
}

} // namespace

StockStepper::StockStepper(const LogLinesView &lines, const StockLines &stock, QString fileName,
                           const LineValues &carriedIn, const NumberFormat &format, Chart &chart)
    : m_lines(lines), m_stock(&stock), m_fileName(std::move(fileName)), m_carriedIn(carriedIn),
      m_format(format), m_chart(chart), m_stepBack(dynamic_cast<StepBackChart *>(&chart)),
      m_stepChart(dynamic_cast<StepChart *>(&chart)), m_values(carriedIn), m_title(m_fileName)
{
    // A stock with no lines counts as read to its end from the start, so stepCount answers at
    // once.
    m_ended = m_stock->lines.empty();
}

void StockStepper::stockGrew(const LogLinesView &lines, const StockLines &stock)
{
    // The recorded history stays valid because the new lines only come after the old ones, so
    // positions already read keep their meaning.
    m_lines = lines;
    m_stock = &stock;
    // Every line read once, still, only when none came.
    m_ended = m_ended && m_frontier >= lineCount();
}

void StockStepper::showStart()
{
    m_chart.clearAllSeries();
    m_failure.reset();
    // The step history and m_frontier are kept: reading again from the start reproduces the same
    // steps.
    m_position = 0;
    m_shown = 0;
    m_values = m_carriedIn;
    m_title = m_fileName;
    m_chart.setTitleText(m_title);
}

void StockStepper::forward(qsizetype steps)
{
    if (!m_movable)
        return;
    m_failure.reset();
    // This counts steps, not lines. A line that plots nothing moves the position without raising
    // m_shown, so one step may read several lines. A negative count reads nothing.
    const qsizetype target = m_shown + std::max<qsizetype>(steps, 0);
    while (m_shown < target && readNextLine()) {
    }
}

void StockStepper::back(qsizetype steps)
{
    if (!m_movable)
        return;
    m_failure.reset();
    // For example, with 5 steps shown, back(7) goes to step 0, the stock's start.
    toStep(std::max<qsizetype>(m_shown - std::max<qsizetype>(steps, 0), 0));
}

void StockStepper::toEnd()
{
    if (!m_movable)
        return;
    m_failure.reset();
    while (readNextLine()) {
    }
}

void StockStepper::toStep(qsizetype steps)
{
    if (!m_movable)
        return;
    m_failure.reset();
    // Asking for more steps than are shown means reading forward. Fewer or equal steps is a
    // restore, which only a StepBackChart supports.
    if (steps > m_shown) {
        forward(steps - m_shown);
        return;
    }
    if (!m_stepBack)
        return;
    // This is the place just after the wanted step's line. With m_stepLines {0, 3, 5} and steps 2
    // it is 4, so lines read past that step that plotted nothing are dropped. Equal steps can
    // therefore still move back.
    const qsizetype position =
        steps <= 0 ? 0 : m_stepLines[static_cast<std::size_t>(steps - 1)] + 1;
    if (position != m_position)
        restoreTo(position);
}

void StockStepper::toLinesRead(qsizetype lines)
{
    if (!m_movable)
        return;
    m_failure.reset();
    // Values past the end are clamped to lineCount(), so such a request reads the whole stock.
    lines = std::clamp<qsizetype>(lines, 0, lineCount());
    if (lines < m_position) {
        if (m_stepBack)
            restoreTo(lines);
        return;
    }
    while (m_position < lines && readNextLine()) {
    }
}

std::optional<qsizetype> StockStepper::lastLineRead() const
{
    if (m_position <= 0)
        return std::nullopt;
    return m_stock->lines[static_cast<std::size_t>(m_position - 1)];
}

bool StockStepper::toTime(QTime time)
{
    if (!m_movable || !m_stepBack)
        return false;
    m_failure.reset();
    // The time is compared in whole seconds of the day, as m_stepSeconds stores it. Steps whose
    // time did not parse hold -1 and never match, since `wanted` is at least 0.
    const int wanted = time.msecsSinceStartOfDay() / 1000;
    const auto known = std::find_if(m_stepSeconds.cbegin(), m_stepSeconds.cend(),
                                    [wanted](int seconds) { return seconds >= wanted; });
    if (known != m_stepSeconds.cend()) {
        // The iterator distance is the 0-based step, so adding 1 shows every step up to and
        // including it.
        toStep(known - m_stepSeconds.cbegin() + 1);
        return true;
    }
    // Past every step read so far: the first one found further on.
    toStep(static_cast<qsizetype>(m_stepSeconds.size()));
    // Starting from the last known step, this reads on until a newly plotted step reaches the
    // time. A false from readNextLine means the stock's end or a failing line.
    for (;;) {
        const qsizetype before = m_shown;
        if (!readNextLine())
            return false;
        // Lines that plot nothing leave m_shown unchanged and fail this test; after a plot,
        // m_shown - 1 is the new step.
        if (m_shown > before && m_stepSeconds[static_cast<std::size_t>(m_shown - 1)] >= wanted)
            return true;
    }
}

void StockStepper::readLine(const ScannedLine &line, QStringView fileName)
{
    // Errors name the 1-based line number, which is the day-log index plus one. A ReplayError from
    // read skips advance, so m_position stays before the line.
    const qsizetype index = m_stock->lines[static_cast<std::size_t>(m_position)];
    advance(read(line, index + 1, fileName));
}

// Passes line number 0 because the row has no log line behind it; the result is dropped, so the
// position and shown steps stay as they were.
void StockStepper::readEmptyRow(QStringView fileName)
{
    // Plots nothing and changes no title: nothing to record.
    read(ScannedLine(), 0, fileName);
}

std::optional<qsizetype> StockStepper::stepCount() const
{
    if (!m_ended)
        return std::nullopt;
    // Without a StepBackChart no history is kept, so the count falls back to the steps shown.
    return m_stepBack ? static_cast<qsizetype>(m_stepLines.size()) : m_shown;
}

std::optional<qsizetype> StockStepper::stepLineIndex(qsizetype step) const
{
    if (step < 0 || step >= static_cast<qsizetype>(m_stepLines.size()))
        return std::nullopt;
    // m_stepLines holds places in the stock, and the stock maps them to day-log indices.
    return m_stock->lines[static_cast<std::size_t>(m_stepLines[static_cast<std::size_t>(step)])];
}

std::optional<StepSource> StockStepper::stepSource(qsizetype step) const
{
    // Only shown steps have a source, even when the history knows steps past them after a step
    // back.
    if (step >= m_shown)
        return std::nullopt;
    const std::optional<qsizetype> index = stepLineIndex(step);
    if (!index)
        return std::nullopt;
    return StepSource{m_stock->title, *index + 1, m_lines.line(*index).toString()};
}

StockStepper::LineRead StockStepper::read(const ScannedLine &line, qsizetype lineNumber,
                                          QStringView fileName)
{
    m_values.zeroLineHead();
    // A line counts as a step when it adds points to Series13, so the point count is taken before
    // reading and compared after plotting.
    const qsizetype candles = m_chart.pointCount(Series::Series13);
    LineRead result;
    try {
        // The title is copied and compared only for lines that may rewrite it.
        if (line.mayRewriteTitle()) {
            const QString before = m_title;
            ReadLine(line, fileName, m_title, m_values, m_format);
            if (m_title != before) {
                m_chart.setTitleText(m_title);
                result.titleChanged = true;
            }
        } else {
            ReadLine(line, fileName, m_title, m_values, m_format);
        }
        if (m_stepChart)
            PlotLine(m_values, *m_stepChart, m_format);
        else
            PlotLine(m_values, m_chart, m_format);
    } catch (const RecordError &error) {
        // Every RecordError leaves as a ReplayError that names the 1-based line number.
        throw ReplayError(lineNumber, error);
    }
    result.plotted = m_chart.pointCount(Series::Series13) > candles;
    return result;
}

void StockStepper::advance(LineRead read)
{
    // A line read again after a step back reads as it did the first time: only lines read for
    // the first time add to what is known of the stock.
    // A chart that cannot go back is only ever read forward (the export's): it needs no
    // history, and the replay saves the time of day parsed for every step.
    if (m_stepBack && m_position >= m_frontier) {
        // The recorded position is m_position + 1, the count of lines read once this line is done,
        // which is the value titleAt is later asked with.
        if (read.titleChanged)
            m_titles.push_back(TitleChange{m_position + 1, m_title});
        if (read.plotted) {
            const std::optional<QTime> time =
                TryParseTimeOfDay(m_values.logtime, m_format.timeSeparator);
            // Positions are pushed in increasing order, so restoreTo can binary-search them.
            m_stepLines.push_back(m_position);
            m_stepSeconds.push_back(time ? time->msecsSinceStartOfDay() / 1000 : -1);
        }
        // Moving the frontier only here stops a re-read line from adding history twice.
        m_frontier = m_position + 1;
    }
    ++m_position;
    if (read.plotted)
        ++m_shown;
    // The flag stays set after stepping back; only stockGrew can clear it.
    if (m_position == lineCount())
        m_ended = true;
}

bool StockStepper::readNextLine()
{
    if (m_position >= lineCount())
        return false;
    const auto at = static_cast<std::size_t>(m_position);
    const qsizetype index = m_stock->lines[at];
    // The stock's next line is prefetched while this one is read.
    if (at + 1 < m_stock->lines.size())
        m_lines.prefetch(m_stock->lines[at + 1]);
    try {
        advance(read(ScannedLine(m_lines.line(index)), index + 1, m_fileName));
        return true;
    } catch (const ReplayError &error) {
        // The title and time the line may have changed before failing go back.
        m_failure = error;
        // m_position has not moved yet, so with a StepBackChart this brings back the steps, chart,
        // title and time as they stood before the failing line.
        restoreTo(m_position);
        return false;
    }
}

void StockStepper::restoreTo(qsizetype position)
{
    m_position = position;
    if (!m_stepBack)
        return; // only ever forward: nothing was read past `position`
    // This counts the steps whose line lies before `position`: with m_stepLines {0, 3, 5},
    // position 4 gives 2 and position 3 gives 1.
    m_shown =
        std::lower_bound(m_stepLines.cbegin(), m_stepLines.cend(), position) - m_stepLines.cbegin();
    if (m_stepBack)
        m_stepBack->truncateToSteps(m_shown);
    const QString title = titleAt(position);
    if (title != m_title) {
        m_title = title;
        m_chart.setTitleText(m_title);
    }
    restoreCarriedTime(position);
}

void StockStepper::restoreCarriedTime(qsizetype position)
{
    // Every other line value is read anew by the next line: only the time carries.
    for (qsizetype k = position - 1; k >= 0; --k) {
        // Walks back from the last line read to the nearest line labelled with a time. Reading
        // starts from m_carriedIn, so time fields the line leaves unset keep the carried-in
        // values.
        const ScannedLine line(m_lines.line(m_stock->lines[static_cast<std::size_t>(k)]));
        if (!line.labels().holds(LineLabel::Time))
            continue;
        LineValues read = m_carriedIn;
        ReadTimeOf(line, m_format, read);
        CopyTime(read, m_values);
        return;
    }
    // No earlier line of the stock holds a time, so the time carried in from the stocks before
    // applies.
    CopyTime(m_carriedIn, m_values);
}

QString StockStepper::titleAt(qsizetype position) const
{
    // The last change at or before `position` applies. With changes at 3 (A) and 7 (B), position 5
    // gives A, position 7 gives B, and position 2 gives the file name.
    const auto after = std::upper_bound(
        m_titles.cbegin(), m_titles.cend(), position,
        [](qsizetype at, const TitleChange &change) { return at < change.position; });
    return after == m_titles.cbegin() ? m_fileName : std::prev(after)->title;
}

LineValues CarriedInValues(const LogLinesView &lines, const StockGrouping &grouping,
                           qsizetype position, const NumberFormat &format)
{
    LineValues values;
    // Goes back through the replay positions before `position` (capped at the stock count), and
    // within each stock from its last line; the first line labelled with a time ends the search.
    for (qsizetype n = std::min(position, grouping.stockCount()) - 1; n >= 0; --n) {
        const qsizetype column = grouping.array_hoga_no[static_cast<std::size_t>(n)];
        const std::vector<qsizetype> &stockLines =
            grouping.stocks[static_cast<std::size_t>(column)].lines;
        for (auto it = stockLines.crbegin(); it != stockLines.crend(); ++it) {
            const ScannedLine line(lines.line(*it));
            if (!line.labels().holds(LineLabel::Time))
                continue;
            LineValues read;
            ReadTimeOf(line, format, read);
            CopyTime(read, values);
            return values;
        }
    }
    // When position is 0 or no earlier stock has a timed line, the values stay default.
    return values;
}

} // namespace velmorant
