/*
 * Maps the pane's rows onto day-log lines on demand, reading and decoding a line's text only when
 * data() asks. In "하루 전체" a row is its line; in "이 종목" a row indexes the stock's list of kept
 * lines. m_rows is the count the view was last told of, and it changes only between a reset
 * (scope, stock in "이 종목", or day changed) or an insertion (dayGrew). The model holds the KeptDay
 * by reference, so the owner must call dayChanged or dayGrew when the day changes. The highlighted
 * line repaints only its old and new rows.
 */
#include "app/daylines/DayLinesModel.h"

#include "app/daylines/DayLinesLook.h"
#include "replay/DayLineOwners.h"
#include "replay/KeptDay.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace velmorant {

DayLinesModel::DayLinesModel(const KeptDay &day, QObject *parent)
    : QAbstractTableModel(parent), m_day(day)
{
    // With the default "이 종목" scope and no stock (-1), this counts 0 rows until a stock is set.
    m_rows = currentRows();
}

void DayLinesModel::setScope(Scope scope)
{
    if (scope == m_scope)
        return;
    // A reset, not a change signal: every row may now stand for another line, and m_rows must
    // change between begin and end.
    beginResetModel();
    m_scope = scope;
    m_rows = currentRows();
    endResetModel();
}

void DayLinesModel::setStock(qsizetype position)
{
    // The same position again does nothing, so the view keeps its scroll and selection.
    if (position == m_stock)
        return;
    // The position is still recorded so a later switch to "이 종목" lists it: setScope recounts from
    // m_stock.
    if (m_scope == Scope::WholeDay) {
        m_stock = position; // the rows stay; only "이 종목" lists by stock
        return;
    }
    beginResetModel();
    m_stock = position;
    m_rows = currentRows();
    endResetModel();
}

void DayLinesModel::setShownLine(std::optional<qsizetype> line)
{
    if (line == m_shownLine)
        return;
    // The old line is kept so both rows repaint, the old one losing its highlight and the new one
    // gaining it; no other row is touched.
    const std::optional<qsizetype> before = std::exchange(m_shownLine, line);
    if (before)
        emitRowChanged(*before);
    if (line)
        emitRowChanged(*line);
}

void DayLinesModel::emitRowChanged(qsizetype line)
{
    const int row = rowOf(line);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int DayLinesModel::currentRows() const
{
    // No kept day lists no rows, whatever the scope.
    if (!m_day.isKept())
        return 0;
    qsizetype rows = 0;
    // "이 종목" with a stock out of range, -1 included, counts 0 rows.
    if (m_scope == Scope::WholeDay)
        rows = m_day.lines().lineCount();
    else if (m_stock >= 0 && m_stock < m_day.stockCount())
        rows = static_cast<qsizetype>(m_day.stockAt(m_stock).lines.size());
    // A view counts its rows in int: a day of more lines lists the first ones.
    return static_cast<int>(std::min<qsizetype>(rows, std::numeric_limits<int>::max()));
}

qsizetype DayLinesModel::lineAt(int row) const
{
    // Bounded by m_rows, not the day's present size, so a row the view has not been told of yet is
    // never read.
    if (row < 0 || row >= m_rows)
        return -1;
    if (m_scope == Scope::WholeDay)
        return row;
    return m_day.stockAt(m_stock).lines[static_cast<std::size_t>(row)];
}

int DayLinesModel::rowOf(qsizetype line) const
{
    if (line < 0 || m_rows == 0)
        return -1;
    // A line at or past m_rows (beyond the int cap, or grown but not yet announced) has no row.
    if (m_scope == Scope::WholeDay)
        return line < m_rows ? static_cast<int>(line) : -1;
    // The position is accepted only within the rows the view knows; anything else gives -1.
    const qsizetype row = KeptLinePosition(m_day.stockAt(m_stock), line);
    return row >= 0 && row < m_rows ? static_cast<int>(row) : -1;
}

bool DayLinesModel::ofNoStock(qsizetype line) const
{
    // Asks the day's line owners which stock kept the line.
    return m_day.owners().stockOf(line) == DayLineOwners::NoStock;
}

void DayLinesModel::dayChanged()
{
    beginResetModel();
    // Once the day is dropped, a stock position and a line mean nothing, so both are forgotten; a
    // day kept anew keeps them.
    if (!m_day.isKept()) {
        m_stock = -1;
        m_shownLine.reset();
    }
    m_rows = currentRows();
    endResetModel();
}

void DayLinesModel::dayGrew()
{
    // The count the view knows, compared below with the count the day gives now.
    const int before = m_rows;
    if (m_scope == Scope::ThisStock && m_stock >= m_day.stockCount()) {
        // The stock was started by a line the engine had not finished, and that line went
        // elsewhere once it was.
        m_stock = -1;
        // With m_stock now -1, this reset lists no rows in "이 종목".
        dayChanged();
        return;
    }
    const int after = currentRows();
    // Insertions cannot describe rows that went away, so fewer rows start over with a reset.
    if (after < before) {
        dayChanged();
        return;
    }
    // Done even when no rows are added, so a line the engine has since finished repaints.
    if (before > 0)
        emit dataChanged(index(before - 1, 0), index(before - 1, ColumnCount - 1));
    if (after > before) {
        // E.g. before 10 and after 13 announce rows 10 to 12; m_rows moves between begin and end
        // so rowCount agrees with the signal.
        beginInsertRows({}, before, after - 1);
        m_rows = after;
        endInsertRows();
    }
}

int DayLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_rows;
}

int DayLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DayLinesModel::data(const QModelIndex &index, int role) const
{
    const qsizetype line = lineAt(index.row());
    // Rows outside m_rows, or an invalid index (row -1), give no data.
    if (line < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == LineNumber)
            return QString::number(line + 1);
        // Decoded from the kept day on each call; the model caches no text.
        return m_day.lines().line(line).toString();
    case Qt::TextAlignmentRole:
        if (index.column() == LineNumber)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // The highlight wins first; the dimming applies only in "하루 전체", since every line in "이
        // 종목" is the stock's own; then the number column is grey, and the text column otherwise
        // keeps the view's colour.
        if (line == m_shownLine)
            return daylineslook::ShownText;
        if (m_scope == Scope::WholeDay && ofNoStock(line))
            return daylineslook::NoStockText;
        if (index.column() == LineNumber)
            return daylineslook::LineNumberText;
        return {};
    case Qt::BackgroundRole:
        if (line == m_shownLine)
            return daylineslook::ShownBackground;
        return {};
    default:
        return {};
    }
}

QVariant DayLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Any section other than the number column is titled as the text.
    return section == LineNumber ? u"줄"_s : u"내용"_s;
}

Qt::ItemFlags DayLinesModel::flags(const QModelIndex &index) const
{
    // Rows can be selected and copied but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace velmorant
