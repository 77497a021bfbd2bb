/*
 * Keeps the line numbers a day search found and serves them as a four-column table model whose
 * cells are read from the kept day only when a view asks for them. startOver and clear reset the
 * model and set or drop the matcher that the text column's marking uses, and append adds rows
 * after the last one. firstAfter and lastBefore binary-search the rows, so lines must be appended
 * in ascending file order.
 */
#include "app/daylines/DayFindResults.h"

#include "app/daylines/DayLinesLook.h"
#include "replay/DayLineOwners.h"
#include "replay/KeptDay.h"
#include "replay/StockGrouping.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorant {

DayFindResults::DayFindResults(const KeptDay &day, QObject *parent)
    : QAbstractTableModel(parent), m_day(day)
{
}

void DayFindResults::startOver(const DaySearchQuery &query)
{
    // The reset brackets let views drop every row and cached index before the list and the matcher
    // change under them.
    beginResetModel();
    m_lines = {};
    // emplace builds a fresh matcher from the query in place of any earlier one.
    m_matcher.emplace(query);
    endResetModel();
}

void DayFindResults::clear()
{
    beginResetModel();
    m_lines = {};
    m_matcher.reset();
    endResetModel();
}

void DayFindResults::append(const QList<qsizetype> &lines)
{
    // Qt model rows are int, so the list stops at the largest int; lines past that room are
    // dropped. Example: with count at that maximum less 2, five new lines give taken = 2.
    const qsizetype room = std::numeric_limits<int>::max() - count();
    const qsizetype taken = std::min(lines.size(), room);
    // Nothing to insert when the batch is empty or the list is full, and no insert signals go out
    // without rows.
    if (taken <= 0)
        return;
    const int first = static_cast<int>(count());
    // The new rows follow the last ones: with 10 rows and 3 lines, rows 10 to 12 are announced.
    beginInsertRows({}, first, first + static_cast<int>(taken) - 1);
    for (qsizetype i = 0; i < taken; ++i)
        m_lines.push_back(static_cast<Line>(lines[i]));
    endInsertRows();
}

qsizetype DayFindResults::lineAt(int row) const
{
    // A row out of range gives -1, which callers treat as no result.
    return row >= 0 && row < count() ? m_lines[static_cast<std::size_t>(row)] : -1;
}

int DayFindResults::firstAfter(qsizetype line) const
{
    const auto found = std::upper_bound(m_lines.begin(), m_lines.end(), line,
                                        [](qsizetype a, Line b) { return a < b; });
    return found == m_lines.end() ? -1 : static_cast<int>(found - m_lines.begin());
}

int DayFindResults::lastBefore(qsizetype line) const
{
    // lower_bound finds the first line not less, so the row before it holds the last line strictly
    // less. With {3, 7, 7, 12}, lastBefore(7) gives row 0, and lastBefore(3) gives -1.
    const auto found = std::lower_bound(m_lines.begin(), m_lines.end(), line,
                                        [](Line a, qsizetype b) { return a < b; });
    return found == m_lines.begin() ? -1 : static_cast<int>(found - m_lines.begin()) - 1;
}

QList<DayMatchSpan> DayFindResults::matchesIn(QStringView text) const
{
    // After clear there is no matcher, so nothing is marked.
    return m_matcher ? m_matcher->spans(text) : QList<DayMatchSpan>();
}

int DayFindResults::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(count());
}

int DayFindResults::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString DayFindResults::text(qsizetype line, int column) const
{
    switch (column) {
    case Code: {
        // A line of no stock has an empty code; otherwise the stock index picks its title from the
        // grouping.
        const qsizetype stock = m_day.owners().stockOf(line);
        return stock == DayLineOwners::NoStock
                   ? QString()
                   : m_day.grouping().stocks[static_cast<std::size_t>(stock)].title;
    }
    case Time: {
        const std::optional<QTime> time =
            LineTimeStamp(m_day.lines().line(line), m_day.format().timeSeparator);
        return time ? time->toString(u"HH:mm:ss"_s) : QString();
    }
    case LineNumber:
        // Shown counting from 1: index 0 reads "1".
        return QString::number(line + 1);
    default:
        return m_day.lines().line(line).toString();
    }
}

QVariant DayFindResults::data(const QModelIndex &index, int role) const
{
    const qsizetype line = lineAt(index.row());
    // The day may no longer hold the row's line (none kept, or fewer lines), and then the cell
    // stays empty rather than reading past the day.
    if (line < 0 || !m_day.isKept() || line >= m_day.lines().lineCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(line, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == LineNumber)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Time and line number are dimmed in the line-number colour; code and text keep the view's
        // own colour.
        if (index.column() != Text && index.column() != Code)
            return daylineslook::LineNumberText;
        return {};
    default:
        return {};
    }
}

QVariant DayFindResults::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Code:
        return u"종목코드"_s;
    case Time:
        return u"시각"_s;
    case LineNumber:
        return u"줄"_s;
    default:
        return u"내용"_s;
    }
}

Qt::ItemFlags DayFindResults::flags(const QModelIndex &index) const
{
    // An invalid index gets no flags; every real cell can be selected.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace velmorant
