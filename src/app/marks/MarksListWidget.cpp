/*
 * Shows marks in a table whose rows carry their day-log line in the code item's UserRole data;
 * every row-to-line lookup goes through lineOfRow. setMarks rebuilds all rows, then restores the
 * current row and the selection by line rather than by row index. Keys are handled by an event
 * filter on the table, which turns Delete, Return and Enter into the two request signals.
 */
#include "app/marks/MarksListWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QTableWidgetItem *numberItem(qsizetype value)
{
    auto *item = new QTableWidgetItem(QString::number(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The note stands on one line of its row; a note with line breaks shows them as spaces.
QString oneLine(QString text)
{
    // CR LF is replaced first, so it becomes one space rather than two.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

bool isDelete(const QKeyEvent &key)
{
    // Only a bare Delete counts; with Shift, Ctrl or another modifier the key passes on.
    return key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier;
}

} // namespace

MarksListWidget::MarksListWidget(QWidget *parent)
    : QWidget(parent), m_table(new QTableWidget(this)), m_export(new QPushButton(this))
{
    setObjectName(u"MarksListWidget"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(Title, this), 1);
    m_export->setObjectName(u"MarksExportButton"_s);
    // Clicking the button does not take the keyboard away from the table.
    m_export->setFocusPolicy(Qt::NoFocus);
    header->addWidget(m_export);
    layout->addLayout(header);

    m_table->setObjectName(u"MarksListTable"_s);
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {u"종목코드"_s, u"단계"_s, u"시간"_s, u"줄 번호"_s, u"메모"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { emit goRequested(lineOfRow(row)); });
    // Installed on the table itself, so its key events reach eventFilter before the table handles
    // them.
    m_table->installEventFilter(this);
}

void MarksListWidget::setMarks(const DayMarks &marks)
{
    // The selection and the current row are saved as lines before clearContents deletes the items;
    // a line absent from the new marks is simply not restored.
    const QList<qsizetype> picked = pickedLines();
    const QSet<qsizetype> wasPicked(picked.begin(), picked.end());
    const qsizetype current = m_table->currentRow() >= 0 ? lineOfRow(m_table->currentRow()) : -1;
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(marks.count()));
    int row = 0;
    for (const DayMark &mark : marks.all()) {
        auto *code = new QTableWidgetItem(mark.stockCode);
        // The line is stored on the code item only; lineOfRow and pickedLines read it back from
        // there.
        code->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(mark.line)));
        m_table->setItem(row, Code, code);
        m_table->setItem(row, Step, numberItem(mark.step));
        m_table->setItem(row, Time, new QTableWidgetItem(mark.time));
        m_table->setItem(row, LineNumber, numberItem(mark.line + 1));
        auto *note = new QTableWidgetItem(oneLine(mark.note));
        // The tooltip keeps the full note with its line breaks.
        note->setToolTip(mark.note);
        m_table->setItem(row, Note, note);
        ++row;
    }
    for (row = 0; row < m_table->rowCount(); ++row) {
        const qsizetype line = lineOfRow(row);
        if (line == current)
            m_table->setCurrentCell(row, Code, QItemSelectionModel::NoUpdate);
        if (wasPicked.contains(line))
            m_table->selectionModel()->select(m_table->model()->index(row, Code),
                                              QItemSelectionModel::Select |
                                                  QItemSelectionModel::Rows);
    }
    updateGeometry();
}

qsizetype MarksListWidget::lineOfRow(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, Code);
    // A row with no code item, such as one past the row count, gives -1.
    return item ? item->data(Qt::UserRole).toLongLong() : -1;
}

QList<qsizetype> MarksListWidget::pickedLines() const
{
    QList<qsizetype> lines;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *item = m_table->item(row, Code);
        // Checking the code item alone is enough, since the table selects whole rows.
        if (item && item->isSelected())
            lines.append(lineOfRow(row));
    }
    return lines;
}

void MarksListWidget::focusList()
{
    m_table->setFocus(Qt::ShortcutFocusReason);
    // With no current row, the first row is selected so the keyboard starts on a mark.
    if (m_table->currentRow() < 0 && m_table->rowCount() > 0)
        m_table->selectRow(0);
}

QSize MarksListWidget::sizeHint() const
{
    // Room for every column (the note's at least a few words), the frame, a vertical scroll bar
    // and the layout's margins.
    const QHeaderView *header = m_table->horizontalHeader();
    int columns = 0;
    for (int column = 0; column < Note; ++column)
        columns += header->sectionSize(column);
    // For example, if the four columns before the note take 300 pixels and the average character
    // is 7 pixels wide, the note gets at least 168 pixels, so 468 before the bar, frame and
    // margins are added.
    columns += qMax(header->sectionSize(Note), fontMetrics().averageCharWidth() * 24);
    const int bar = m_table->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    const int width = columns + bar + 2 * m_table->frameWidth() + margins.left() + margins.right();
    // Only the width is computed here; the height is the layout's own.
    return {width, QWidget::sizeHint().height()};
}

bool MarksListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_table)
        return QWidget::eventFilter(watched, event);
    // Delete belongs to the list while it has the keyboard: no key of the window takes it.
    if (event->type() == QEvent::ShortcutOverride && isDelete(*static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver Delete as a key press to the table below instead
        // of firing a window shortcut.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isDelete(*key)) {
            const QList<qsizetype> lines = pickedLines();
            if (!lines.isEmpty())
                emit removeRequested(lines);
            // Delete is consumed even with nothing picked, so the table never acts on it itself.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_table->currentRow() >= 0)
                emit goRequested(lineOfRow(m_table->currentRow()));
            // Return or Enter with no current row does nothing but is still consumed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmorant
