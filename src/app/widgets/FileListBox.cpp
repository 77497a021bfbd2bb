/*
 * A single-selection list of day-log names kept in DayLogNameLess order. Each add inserts at the
 * row a binary search finds, every row is forced to kItemHeight, and items may carry a raw name
 * under kRawNameRole. Home and End are claimed from the window's shortcuts while the list has the
 * keyboard.
 */
#include "app/widgets/FileListBox.h"

#include "daylog/DayLogNames.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace velmorant {

namespace {

class FixedRowHeightDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is fixed; the width stays the style's own.
        size.setHeight(FileListBox::kItemHeight);
        return size;
    }
};

} // namespace

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Matches the delegate, which gives every row the same height.
    setUniformItemSizes(true);
    setItemDelegate(new FixedRowHeightDelegate(this));
}

int FileListBox::sortedRow(const QString &name) const
{
    // Binary search for the first item that sorts after name.
    int low = 0;
    int high = count();
    while (low < high) {
        const int mid = (low + high) / 2;
        // Moves past every item that name is not less than, so a name equal to some under
        // DayLogNameLess lands after them. Inserting B into A, B, C returns row 2.
        if (!DayLogNameLess(name, item(mid)->text()))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void FileListBox::addItem(const QString &name)
{
    insertItem(sortedRow(name), name);
}

void FileListBox::addItem(const DayLogName &name)
{
    auto *entry = new QListWidgetItem(name.shown);
    // The raw bytes travel with the shown text, so selectedName can give both back.
    entry->setData(kRawNameRole, name.raw);
    insertItem(sortedRow(name.shown), entry);
}

void FileListBox::addItems(const QStringList &names)
{
    for (const QString &name : names)
        addItem(name);
}

void FileListBox::fillFromFolder(const QDir &folder, const QString &mask)
{
    clear();
    // Matching ignores case, as the file system the names come from does.
    addItems(folder.entryList({mask}, QDir::Files, QDir::NoSort));
}

std::optional<DayLogName> FileListBox::selectedName() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const QListWidgetItem *item = selected.front();
    const QVariant raw = item->data(kRawNameRole);
    // Items added as plain text carry no raw role; their name is rebuilt from the shown text.
    if (!raw.isValid())
        return DayLogNameFromText(item->text());
    return DayLogName{item->text(), raw.toByteArray()};
}

QStringList FileListBox::names() const
{
    QStringList result;
    result.reserve(count());
    for (int row = 0; row < count(); ++row)
        result.append(item(row)->text());
    return result;
}

} // namespace velmorant

namespace velmorant {

bool FileListBox::event(QEvent *event)
{
    // Home and End move within the list while it has the keyboard, as in any list; the
    // window's Home (the chart's automatic view) acts everywhere else.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only unmodified Home and End are claimed; Ctrl+Home and the like take the usual path.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
            key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QListWidget::event(event);
}

} // namespace velmorant
