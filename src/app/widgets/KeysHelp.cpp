/*
 * Builds the keys help box, a read-only two-column table. Its rows are read from the window's
 * actions and notes each time the box is opened, and the box is then sized to its contents within
 * the window.
 */
#include "app/widgets/KeysHelp.h"

#include "app/shell/WindowActions.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Joins every shortcut of an action in the platform's native spelling, separated by a comma. An
// action without shortcuts gives an empty string.
QString keysText(const QAction &action)
{
    QStringList keys;
    for (const QKeySequence &key : action.shortcuts())
        keys.append(key.toString(QKeySequence::NativeText));
    return keys.join(u", "_s);
}

} // namespace

KeysHelp::KeysHelp(const WindowActions &actions, QWidget &window)
    : QDialog(&window), m_actions(actions), m_table(new QTableWidget(this))
{
    setObjectName(u"KeysHelp"_s);
    setWindowTitle(Title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({u"키"_s, u"기능"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_table);
}

QList<QPair<QString, QString>> KeysHelp::rows() const
{
    QList<QPair<QString, QString>> rows;
    for (const QAction *action : m_actions.actions()) {
        const QString keys = keysText(*action);
        // Actions with no key bound are left out, and the notes follow after all actions in their
        // own order.
        if (!keys.isEmpty())
            rows.append({keys, action->text()});
    }
    for (const KeyNote &note : m_actions.notes())
        rows.append({note.keys, note.what});
    return rows;
}

void KeysHelp::fill()
{
    const QList<QPair<QString, QString>> shown = rows();
    m_table->setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(shown[row].first));
        m_table->setItem(row, 1, new QTableWidgetItem(shown[row].second));
    }
    m_table->resizeColumnsToContents();
    const int width = m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() + 24;
    const int height = m_table->horizontalHeader()->height() + m_table->verticalHeader()->length() +
                       2 * m_table->frameWidth() + 12;
    // The width is the columns plus the frame on both sides and 24 pixels, never less than 360.
    // The height is capped at four fifths of the window's, e.g. 500 for a 625-pixel window, so a
    // longer list scrolls.
    resize(std::max(width, 360), std::min(height, parentWidget()->height() * 4 / 5));
}

void KeysHelp::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    fill();
    show();
    raise();
}

} // namespace velmorant
