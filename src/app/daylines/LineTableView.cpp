/*
 * Draws a flat table of fixed-height rows without item widgets: the vertical bar counts rows and
 * the horizontal one counts pixels, and a child QHeaderView gives the columns' positions and
 * widths. Every geometry method (rowAt, visualRect, scrollTo, setSelection,
 * visualRegionForSelection) derives from m_rowHeight and the bars' values. fitColumns measures
 * only the rows on screen and only ever widens a column; m_widths keeps the widest seen until the
 * model resets, and the last column fills the remaining width. The keys the view claims reach it
 * ahead of window shortcuts. Enter, Escape and Up at the top become signals, and Copy puts the
 * selected rows on the clipboard as tab-separated text.
 */
#include "app/daylines/LineTableView.h"

#include "app/daylines/DayLinesLook.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace velmorant {

namespace {

// Room either side of a cell's text.
constexpr int CellPadding = 8;

} // namespace

LineTableView::LineTableView(SideKeys sideKeys, QWidget *parent)
    : QAbstractItemView(parent), m_sideKeys(sideKeys),
      m_columns(new QHeaderView(Qt::Horizontal, this))
{
    // The font is set before the row height is taken from its metrics; set later, rows would keep
    // the old height.
    setFont(daylineslook::LineFont());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setTabKeyNavigation(false);
    // Every row computation divides or multiplies by this: a font height of 14 gives rows of 16
    // pixels.
    m_rowHeight = fontMetrics().height() + 2;

    // The user may drag widths: fitColumns only widens, so a column dragged wider keeps its width,
    // and one dragged narrower than its text grows back at the next fit.
    m_columns->setSectionResizeMode(QHeaderView::Interactive);
    m_columns->setStretchLastSection(false);
    m_columns->setHighlightSections(false);
    // Clicking a header neither sorts nor selects.
    m_columns->setSectionsClickable(false);
    m_columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A section's new width changes the content width, so the scroll ranges and the painting
    // follow.
    connect(m_columns, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
}

void LineTableView::setModel(QAbstractItemModel *model)
{
    // Drops the connections made below for the old model, so its resets and insertions no longer
    // refit this view.
    if (QAbstractItemModel *before = this->model())
        disconnect(before, nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    // The header reads its titles and column count from the same model.
    m_columns->setModel(model);
    // Widths measured for another model must not hold the new one's columns open.
    forgetWidths();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the rows may be wholly different, so the widths are measured from scratch.
        forgetWidths();
        fitColumns();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        // Only rows that land on screen can need more room.
        const int last = lastShownRow();
        // E.g. with row 20 the last on screen, rows inserted from 21 refit; from 40 they do not.
        // An empty view (last -1) always refits.
        if (last < 0 || first <= last + 1)
            fitColumns();
    });
}

bool LineTableView::claims(const QKeyEvent &key) const
{
    // The moving, activating and copying keys are the view's own; Left and Right are claimed only
    // in List mode and otherwise stay with the window's shortcuts.
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return m_sideKeys == SideKeys::List;
    default:
        return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll);
    }
}

bool LineTableView::event(QEvent *event)
{
    // The window's actions are shortcuts that act wherever the keyboard is: the keys this list
    // moves and copies with are its own while it has the keyboard.
    if (event->type() == QEvent::ShortcutOverride && claims(*static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as a key press to this view instead of
        // firing the shortcut.
        event->accept();
        return true;
    }
    return QAbstractItemView::event(event);
}

void LineTableView::keyPressEvent(QKeyEvent *event)
{
    // Only a current row is activated; the key never reaches the base class, so nothing else
    // happens.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentIndex().isValid())
            emit rowActivated(currentIndex().row());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape goes out as a signal and is not passed on.
        emit escapePressed();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // An empty selection leaves the clipboard as it was.
        const QString text = selectedRowsText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    // Plain Up at row 0, or with no current row, leaves the list; Shift+Up at the top still goes
    // to the base class.
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier &&
        (!currentIndex().isValid() || currentIndex().row() == 0)) {
        emit leftAtTop();
        return;
    }
    // Other keys go to the base class, which moves through moveCursor.
    QAbstractItemView::keyPressEvent(event);
}

QString LineTableView::selectedRowsText() const
{
    // Without a model or selection model there is nothing to copy.
    if (!model() || !selectionModel())
        return {};
    // The selection's ranges, not an index a row: Ctrl+A over a whole day selects one range.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    // Sorted by top row, so rows come out in order whatever order they were selected in; with
    // ranges (0,4) and (2,6) rows 0 to 4 go out, then 5 and 6, none twice.
    std::sort(ranges.begin(), ranges.end());
    QString text;
    int next = 0; // the first row not copied yet: ranges of several columns overlap
    const int columns = model()->columnCount();
    for (const auto &[top, bottom] : ranges) {
        for (int row = std::max(top, next); row <= bottom; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (column > 0)
                    text += u'\t';
                // Each row reads as its cells joined by tabs and ends with a newline, e.g.
                // "12\t...\n".
                text += model()->index(row, column).data(Qt::DisplayRole).toString();
            }
            text += u'\n';
        }
        next = std::max(next, bottom + 1);
    }
    return text;
}

int LineTableView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int LineTableView::rowAt(int y) const
{
    if (y < 0)
        return -1;
    // E.g. 16-pixel rows, bar at 100 and y 40 give row 102; a y below the last row gives -1.
    const int row = verticalScrollBar()->value() + y / m_rowHeight;
    return row < rowCount() ? row : -1;
}

int LineTableView::wholeRowsShown() const
{
    // Never 0, so the page step and scroll range stay sensible in a viewport shorter than one row.
    return std::max(1, viewport()->height() / m_rowHeight);
}

int LineTableView::firstShownRow() const
{
    return rowAt(0);
}

int LineTableView::lastShownRow() const
{
    if (!model() || model()->rowCount() == 0)
        return -1;
    const int last = rowAt(viewport()->height() - 1);
    // When the rows end above the bottom edge, the last row is the model's last.
    return last >= 0 ? last : model()->rowCount() - 1;
}

void LineTableView::showRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // The row cut by the bottom edge, or -1 when the rows end above it.
    const int first = firstShownRow();
    const int last = rowAt(viewport()->height() - 1);
    // A row cut by the bottom edge counts as out of view.
    if (first >= 0 && row >= first && last >= 0 && row < last)
        return;
    // E.g. with rows 100 to 119 whole on screen and 120 cut, row 120 is brought to the centre and
    // row 110 stays put.
    scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void LineTableView::pickRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    // The row alone becomes selected and current, then is scrolled into view if needed.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    showRow(row);
}

void LineTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // The last column fills the viewport's width, so a resize refits.
    fitColumns();
}

void LineTableView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    // fitColumns does nothing while hidden, so the columns are measured on showing.
    fitColumns();
}

void LineTableView::scrollContentsBy(int dx, int dy)
{
    // The vertical bar counts rows, the horizontal one pixels.
    m_columns->setOffset(horizontalScrollBar()->value());
    viewport()->scroll(dx, dy * m_rowHeight);
    // Other rows come on screen and may need wider columns.
    if (dy != 0)
        fitColumns();
}

void LineTableView::updateGeometries()
{
    // The header sits above the viewport in its top margin; with the header hidden the margin is
    // 0.
    const int headerHeight = m_columns->isHidden() ? 0 : m_columns->sizeHint().height();
    if (viewportMargins().top() != headerHeight)
        setViewportMargins(0, headerHeight, 0, 0);
    const QRect room = viewport()->geometry();
    // The header spans the viewport's width, just above it.
    m_columns->setGeometry(room.left(), room.top() - headerHeight, room.width(), headerHeight);

    const int whole = wholeRowsShown();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(whole);
    // In rows: 500 rows with 20 shown give a range of 0 to 480, so the last page is full.
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - whole));
    // A sideways step moves two average characters.
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontalScrollBar()->setPageStep(room.width());
    // The header's length is the columns' total width; the range is how far it exceeds the
    // viewport.
    horizontalScrollBar()->setRange(0, std::max(0, m_columns->length() - room.width()));
    m_columns->setOffset(horizontalScrollBar()->value());
    QAbstractItemView::updateGeometries();
}

void LineTableView::reset()
{
    QAbstractItemView::reset();
    // The bars count the new rows now: a row may be brought into view before the next layout.
    updateGeometries();
}

void LineTableView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The bars take in the new rows first; a repaint is needed only if they start at or just below
    // the last row shown.
    updateGeometries();
    const int last = lastShownRow();
    if (start <= last + 1)
        viewport()->update();
}

QRect LineTableView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return {};
    // Rows above the view get a negative y; e.g. row 98 with the bar at 100 and 16-pixel rows sits
    // at -32.
    const int top = (index.row() - verticalScrollBar()->value()) * m_rowHeight;
    // The header's viewport position already subtracts the horizontal offset.
    return {m_columns->sectionViewportPosition(index.column()), top,
            m_columns->sectionSize(index.column()), m_rowHeight};
}

void LineTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const int row = index.row();
    const int whole = wholeRowsShown();
    int top = verticalScrollBar()->value();
    switch (hint) {
    case EnsureVisible:
        // Moves as little as needed: top 100, 20 rows shown, row 125 gives top 106.
        if (row < top)
            top = row;
        else if (row >= top + whole)
            top = row - whole + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - whole + 1;
        break;
    case PositionAtCenter:
        // Row 125 with 20 shown gives top 115; the bar clamps values outside its range, such as a
        // negative top near the start.
        top = row - whole / 2;
        break;
    }
    verticalScrollBar()->setValue(top);

    // Sideways the cell's start comes first, then as much of the cell as fits.
    const int left = m_columns->sectionPosition(index.column());
    const int width = m_columns->sectionSize(index.column());
    const int offset = horizontalScrollBar()->value();
    const int room = viewport()->width();
    // A cell wider than the viewport is shown from its start.
    if (left < offset || width > room)
        horizontalScrollBar()->setValue(left);
    else if (left + width > offset + room)
        horizontalScrollBar()->setValue(left + width - room);
}

QModelIndex LineTableView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    // The header gives -1 past the last column, and the point then hits no cell.
    const int column = m_columns->logicalIndexAt(point.x());
    if (row < 0 || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

QModelIndex LineTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (rows == 0 || columns == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, any move lands on the first cell.
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    int column = current.column();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= wholeRowsShown();
        break;
    case MovePageDown:
        row += wholeRowsShown();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
        --column;
        break;
    case MoveRight:
        ++column;
        break;
    }
    // Clamped, so Page Up from row 5 lands on row 0 and Left stays in column 0.
    return model()->index(std::clamp(row, 0, rows - 1), std::clamp(column, 0, columns - 1),
                          rootIndex());
}

int LineTableView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int LineTableView::verticalOffset() const
{
    // The base class wants pixels; the bar counts rows.
    return verticalScrollBar()->value() * m_rowHeight;
}

bool LineTableView::isIndexHidden(const QModelIndex &) const
{
    // No row or column is ever hidden.
    return false;
}

void LineTableView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = rowCount();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    const QRect area = rect.normalized();
    // The rectangle may reach above the viewport while a drag scrolls: rows by floor division.
    const auto rowOf = [this](int y) {
        // E.g. y -1 with 16-pixel rows gives (-1 - 15) / 16 = -1 step, the row above, where plain
        // division would give 0.
        const int steps = y >= 0 ? y / m_rowHeight : (y - m_rowHeight + 1) / m_rowHeight;
        return verticalScrollBar()->value() + steps;
    };
    const int top = std::max(0, rowOf(area.top()));
    // Both ends are clamped to the rows that exist.
    const int bottom = std::min(rows - 1, rowOf(area.bottom()));
    if (columns == 0 || top > bottom) {
        selectionModel()->select(QItemSelection(), command); // below the rows: clears if asked
        return;
    }
    // Whole rows across all columns are selected, whatever the rectangle's x.
    const QItemSelection picked(model()->index(top, 0, rootIndex()),
                                model()->index(bottom, columns - 1, rootIndex()));
    selectionModel()->select(picked, command);
}

QRegion LineTableView::visualRegionForSelection(const QItemSelection &selection) const
{
    const int first = verticalScrollBar()->value();
    // The bound includes the row cut by the bottom edge.
    const int last = first + wholeRowsShown();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        const int left = m_columns->sectionViewportPosition(range.left());
        const int right = m_columns->sectionViewportPosition(range.right()) +
                          m_columns->sectionSize(range.right());
        // Spans from the left edge of the range's first column to the right edge of its last
        // column, over the range's shown rows.
        region += QRect(left, (top - first) * m_rowHeight, right - left,
                        (bottom - top + 1) * m_rowHeight);
    }
    return region;
}

void LineTableView::paintEvent(QPaintEvent *event)
{
    const int first = firstShownRow();
    const int last = lastShownRow();
    // No rows on screen (empty, or scrolled past them): nothing to paint.
    if (first < 0 || last < 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Each cell starts from these flags, so selection and focus do not carry over to the next
    // cell.
    const QStyle::State plain = option.state;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    const int columns = model()->columnCount(rootIndex());
    const QRect dirty = event->rect();
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model()->index(row, column, rootIndex());
            option.rect = visualRect(index);
            // Cells outside the area being repainted are skipped.
            if (!option.rect.intersects(dirty))
                continue;
            option.state = plain;
            if (selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focused && index == current)
                option.state |= QStyle::State_HasFocus;
            // The delegate draws the cell with the flags set here.
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

void LineTableView::forgetWidths()
{
    // One zero width per column, or none without a model.
    m_widths.assign(model() ? static_cast<std::size_t>(model()->columnCount()) : 0, 0);
}

void LineTableView::fitColumns()
{
    // Measures the rows on screen only: a hidden view, or one of a million rows, reads no more.
    if (m_fitting || !model() || !isVisible())
        return;
    m_fitting = true;
    const int columns = model()->columnCount();
    m_widths.resize(static_cast<std::size_t>(columns), 0);
    QHeaderView *header = m_columns;
    const int first = firstShownRow();
    const int last = lastShownRow();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int column = 0; column < columns; ++column) {
        int &widest = m_widths[static_cast<std::size_t>(column)];
        const QString title = model()->headerData(column, Qt::Horizontal).toString();
        // The title plus padding on both sides is each column's floor.
        widest = std::max(widest, header->fontMetrics().horizontalAdvance(title) + 2 * CellPadding);
        // When first is -1 (no rows on screen) only the titles are measured.
        for (int row = first; row >= 0 && row <= last; ++row) {
            const QModelIndex index = model()->index(row, column);
            const int width = itemDelegateForIndex(index)->sizeHint(option, index).width();
            // Widths only grow here: rows scrolled away keep their room until forgetWidths.
            widest = std::max(widest, width + CellPadding);
        }
    }
    int used = 0;
    for (int column = 0; column + 1 < columns; ++column) {
        const int width = m_widths[static_cast<std::size_t>(column)];
        // Columns are only widened, never narrowed.
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
        used += header->sectionSize(column);
    }
    if (columns > 0) {
        // The last column (the line) also takes whatever room the others leave.
        const int room = viewport()->width() - used;
        const int width = std::max(m_widths.back(), room);
        if (header->sectionSize(columns - 1) != width)
            header->resizeSection(columns - 1, width);
    }
    m_fitting = false;
}

} // namespace velmorant
