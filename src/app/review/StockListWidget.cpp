/*
 * Shows the kept day's stock summaries in a table, one row per stock, and rebuilds every row
 * whenever the day is kept, grows or drops a stock. Each row's replay position is stored as
 * Qt::UserRole data on its Position item, so a row maps back to its stock under any sort. The
 * filter hides rows, and a hidden row can't be picked or opened and is left out of shownPositions.
 * The replayed stock is drawn bold on a coloured background; m_marked remembers which stock that
 * is, so the mark can be cleared later.
 */
#include "app/review/StockListWidget.h"

#include "replay/KeptDay.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Sorts by the number it holds, not by its text; a value that is missing sorts first.
class NumberItem final : public QTableWidgetItem
{
public:
    // A missing value becomes the lowest double, so it sorts before every real number when
    // ascending.
    NumberItem(const QString &text, std::optional<double> value)
        : QTableWidgetItem(text), m_value(value.value_or(std::numeric_limits<double>::lowest()))
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    bool operator<(const QTableWidgetItem &other) const override
    {
        // Against an item that isn't a NumberItem, the comparison falls back to the items' text.
        if (const auto *number = dynamic_cast<const NumberItem *>(&other))
            return m_value < number->m_value;
        return QTableWidgetItem::operator<(other);
    }

private:
    double m_value;
};

// The text is dropped when there is no value, leaving the cell blank.
QTableWidgetItem *numberItem(std::optional<double> value, const QString &text)
{
    return new NumberItem(value ? text : QString(), value);
}

// Sorted by number rather than text: 9000 comes before 12500, where the text "12500" would come
// first.
QTableWidgetItem *priceItem(const std::optional<qint64> &price)
{
    if (!price)
        return new NumberItem(QString(), std::nullopt);
    return new NumberItem(QString::number(*price), static_cast<double>(*price));
}

// An empty cell when the time is missing.
QString timeText(const std::optional<QTime> &time)
{
    return time ? time->toString(u"HH:mm:ss"_s) : QString();
}

const QColor kReplayingBackground(0x1b, 0x5e, 0x82);

} // namespace

StockListWidget::StockListWidget(KeptDay &day, QWidget *parent)
    : QWidget(parent), m_day(day), m_filter(new QLineEdit(this)), m_table(new QTableWidget(this))
{
    setObjectName(u"StockListWidget"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *title = new QLabel(u"종목 목록"_s, this);
    layout->addWidget(title);

    m_filter->setObjectName(u"StockListFilter"_s);
    m_filter->setPlaceholderText(u"종목코드 검색"_s);
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);

    m_table->setObjectName(u"StockListTable"_s);
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels({u"순서"_s, u"종목코드"_s, u"라인수"_s, u"처음 시각"_s,
                                        u"마지막 시각"_s, u"현재가"_s, u"등락률(%)"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    // Fitted to the contents when the rows change, not on every change of a cell: a header that
    // fits itself would measure every row again each time a run marks its next stock.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    // The first sort is by position, ascending, which is replay order. fill sorts again by
    // whatever column and order the header then shows, so a sort the user picks survives each
    // refill.
    m_table->horizontalHeader()->setSortIndicator(Position, Qt::AscendingOrder);
    layout->addWidget(m_table, 1);

    connect(m_filter, &QLineEdit::textChanged, this, &StockListWidget::applyFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, &StockListWidget::openFirstShown);
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { openRow(row); });
    // The filters catch Enter in the table and the down arrow in the filter; see eventFilter.
    m_filter->installEventFilter(this);
    m_table->installEventFilter(this);

    // Any change to the day's stocks rebuilds the whole table.
    connect(&m_day, &KeptDay::kept, this, &StockListWidget::fill);
    connect(&m_day, &KeptDay::grew, this, &StockListWidget::fill);
    connect(&m_day, &KeptDay::dropped, this, &StockListWidget::fill);
    connect(&m_day, &KeptDay::replayingChanged, this, &StockListWidget::markReplaying);
    fill();
}

void StockListWidget::fill()
{
    // Sorting is turned off while filling. With it on, each setItem could re-sort the table and
    // move rows while they are still being filled.
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    // clearContents dropped the old mark, so m_marked is reset before markReplaying paints the
    // mark again at the end.
    m_marked = -1;
    const std::vector<StockSummary> &summaries = m_day.summaries();
    m_table->setRowCount(static_cast<int>(summaries.size()));
    int row = 0;
    for (const StockSummary &stock : summaries) {
        auto *position =
            numberItem(static_cast<double>(stock.position), QString::number(stock.position));
        // The position is kept as qlonglong data. rowOf, shownPositions and openRow read it back
        // regardless of the row's place in the sort.
        position->setData(Qt::UserRole,
                          QVariant::fromValue(static_cast<qlonglong>(stock.position)));
        m_table->setItem(row, Position, position);
        m_table->setItem(row, Code, new QTableWidgetItem(stock.code));
        m_table->setItem(
            row, Lines,
            numberItem(static_cast<double>(stock.lineCount), QString::number(stock.lineCount)));
        m_table->setItem(row, FirstTime, new QTableWidgetItem(timeText(stock.firstTime)));
        m_table->setItem(row, LastTime, new QTableWidgetItem(timeText(stock.lastTime)));
        m_table->setItem(row, LastPrice, priceItem(stock.lastPrice));
        const std::optional<double> change = stock.changePercent();
        m_table->setItem(
            row, Change,
            numberItem(change, change ? QString::asprintf("%+.2f", *change) : QString()));
        ++row;
    }
    m_table->setSortingEnabled(true);
    m_table->sortItems(m_table->horizontalHeader()->sortIndicatorSection(),
                       m_table->horizontalHeader()->sortIndicatorOrder());
    // The new rows are filtered, then the columns are fitted to the rows shown.
    applyFilter();
    markReplaying(m_day.replaying());
}

QSize StockListWidget::sizeHint() const
{
    // Room for every column, the frame, a vertical scroll bar and the layout's margins.
    const int columns = m_table->horizontalHeader()->length();
    const int bar = m_table->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    // For example, columns totalling 400 px, a 15 px bar, a 1 px frame and the 2 px margins give
    // 400 + 15 + 2 + 4 = 421.
    const int width = columns + bar + 2 * m_table->frameWidth() + margins.left() + margins.right();
    return {width, QWidget::sizeHint().height()};
}

void StockListWidget::applyFilter()
{
    // The text is trimmed, and an empty filter shows every row. Matching is a case-insensitive
    // substring anywhere in the code, so typing "12" shows every code that contains 12.
    const QString typed = m_filter->text().trimmed();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *code = m_table->item(row, Code);
        const bool shown =
            typed.isEmpty() || (code && code->text().contains(typed, Qt::CaseInsensitive));
        m_table->setRowHidden(row, !shown);
    }
    fitColumns();
}

void StockListWidget::fitColumns()
{
    // The rows shown and their headers, each column as wide as its widest.
    m_table->resizeColumnsToContents();
    // Tells the layout that sizeHint may have changed, so the splitter can read it again.
    updateGeometry();
}

void StockListWidget::widenColumnsFor(int row)
{
    // A marked row's bold text may need more room than the column has; it keeps that room
    // after, so the columns do not jump as the run goes from stock to stock.
    QHeaderView &header = *m_table->horizontalHeader();
    // One more pixel for the grid line when the grid is drawn.
    const int grid = m_table->showGrid() ? 1 : 0;
    bool widened = false;
    for (int column = 0; column < ColumnCount; ++column) {
        const int needed =
            m_table->sizeHintForIndex(m_table->model()->index(row, column)).width() + grid;
        // Columns only ever grow here, never shrink.
        if (needed > header.sectionSize(column)) {
            header.resizeSection(column, needed);
            widened = true;
        }
    }
    if (widened)
        updateGeometry();
}

// A linear scan over the rows' stored positions; -1 when no row holds this position.
int StockListWidget::rowOf(qsizetype position) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *item = m_table->item(row, Position);
        if (item && item->data(Qt::UserRole).toLongLong() == position)
            return row;
    }
    return -1;
}

// Clears the previous stock's mark, then marks the new one. A negative position marks nothing.
// Columns are widened and the row scrolled into view only when the marked row is shown.
void StockListWidget::markReplaying(qsizetype position)
{
    const auto paint = [this](qsizetype stock, bool marked) {
        const int row = rowOf(stock);
        if (row < 0)
            return;
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem *item = m_table->item(row, column);
            if (!item)
                continue;
            QFont font = item->font();
            font.setBold(marked);
            item->setFont(font);
            item->setBackground(marked ? QBrush(kReplayingBackground) : QBrush());
        }
        if (!marked || m_table->isRowHidden(row))
            return;
        widenColumnsFor(row);
        m_table->scrollToItem(m_table->item(row, Position));
    };
    if (m_marked >= 0)
        paint(m_marked, false);
    m_marked = position;
    if (m_marked >= 0)
        paint(m_marked, true);
}

// Top to bottom in the current sort. Hidden rows are skipped.
QList<qsizetype> StockListWidget::shownPositions() const
{
    QList<qsizetype> positions;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (!m_table->isRowHidden(row))
            positions.append(m_table->item(row, Position)->data(Qt::UserRole).toLongLong());
    }
    return positions;
}

void StockListWidget::pick(qsizetype position)
{
    const int row = rowOf(position);
    // Nothing is picked when no row holds the position or the filter hides it, and the current
    // selection is left as it is.
    if (row < 0 || m_table->isRowHidden(row))
        return;
    m_table->selectRow(row);
    m_table->scrollToItem(m_table->item(row, Position));
}

void StockListWidget::focusFilter()
{
    m_filter->setFocus(Qt::ShortcutFocusReason);
    m_filter->selectAll();
}

void StockListWidget::openRow(int row)
{
    // Guards against currentRow() being -1 when Enter is pressed with no current row, and against
    // a row the filter hides.
    if (row < 0 || row >= m_table->rowCount() || m_table->isRowHidden(row))
        return;
    emit openRequested(m_table->item(row, Position)->data(Qt::UserRole).toLongLong());
}

void StockListWidget::openFirstShown()
{
    // The row picked in the table, when it is shown; else the first row shown.
    const int current = m_table->currentRow();
    // isSelected is checked as well, because the table can keep a current row after its selection
    // is gone.
    if (current >= 0 && !m_table->isRowHidden(current) &&
        m_table->item(current, Position)->isSelected()) {
        openRow(current);
        return;
    }
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (!m_table->isRowHidden(row)) {
            openRow(row);
            return;
        }
    }
}

bool StockListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter is consumed here so the table does not act on it as well.
        if (watched == m_table && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            openRow(m_table->currentRow());
            return true;
        }
        // From the filter, the arrow down walks into the list.
        if (watched == m_filter && key->key() == Qt::Key_Down && m_table->rowCount() > 0) {
            m_table->setFocus(Qt::TabFocusReason);
            for (int row = 0; row < m_table->rowCount(); ++row) {
                if (!m_table->isRowHidden(row)) {
                    m_table->selectRow(row);
                    break;
                }
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmorant
