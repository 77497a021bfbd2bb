#include "app/daylines/LineTableView.h"

#include "app/daylines/DayLinesLook.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace velmorant {

namespace {

// Room either side of a cell's text.
constexpr int CellPadding = 8;

} // namespace

LineTableView::LineTableView(SideKeys sideKeys, QWidget *parent)
    : QTableView(parent), m_sideKeys(sideKeys)
{
    setFont(daylineslook::LineFont());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    const int height = fontMetrics().height() + 2;
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void LineTableView::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *before = this->model())
        disconnect(before, nullptr, this, nullptr);
    QTableView::setModel(model);
    forgetWidths();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        forgetWidths();
        fitColumns();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        // Only rows that land on screen can need more room.
        const int last = lastShownRow();
        if (last < 0 || first <= last + 1)
            fitColumns();
    });
}

bool LineTableView::claims(const QKeyEvent &key) const
{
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
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void LineTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentIndex().isValid())
            emit rowActivated(currentIndex().row());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedRowsText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier &&
        (!currentIndex().isValid() || currentIndex().row() == 0)) {
        emit leftAtTop();
        return;
    }
    QTableView::keyPressEvent(event);
}

QString LineTableView::selectedRowsText() const
{
    if (!model() || !selectionModel())
        return {};
    // The selection's ranges, not an index a row: Ctrl+A over a whole day selects one range.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    QString text;
    int next = 0; // the first row not copied yet: ranges of several columns overlap
    const int columns = model()->columnCount();
    for (const auto &[top, bottom] : ranges) {
        for (int row = std::max(top, next); row <= bottom; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (column > 0)
                    text += u'\t';
                text += model()->index(row, column).data(Qt::DisplayRole).toString();
            }
            text += u'\n';
        }
        next = std::max(next, bottom + 1);
    }
    return text;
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
    return last >= 0 ? last : model()->rowCount() - 1;
}

void LineTableView::showRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const int first = firstShownRow();
    const int last = rowAt(viewport()->height() - 1);
    // A row cut by the bottom edge counts as out of view.
    if (first >= 0 && row >= first && last >= 0 && row < last)
        return;
    scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void LineTableView::pickRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    showRow(row);
}

void LineTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void LineTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    fitColumns();
}

void LineTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        fitColumns();
}

void LineTableView::forgetWidths()
{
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
    QHeaderView *header = horizontalHeader();
    const int first = firstShownRow();
    const int last = lastShownRow();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int column = 0; column < columns; ++column) {
        int &widest = m_widths[static_cast<std::size_t>(column)];
        const QString title = model()->headerData(column, Qt::Horizontal).toString();
        widest = std::max(widest, header->fontMetrics().horizontalAdvance(title) + 2 * CellPadding);
        for (int row = first; row >= 0 && row <= last; ++row) {
            const QModelIndex index = model()->index(row, column);
            const int width = itemDelegateForIndex(index)->sizeHint(option, index).width();
            widest = std::max(widest, width + CellPadding);
        }
    }
    int used = 0;
    for (int column = 0; column + 1 < columns; ++column) {
        const int width = m_widths[static_cast<std::size_t>(column)];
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
