/*
 * Owns a popup menu parented to the chart and opens it wherever the chart asks for a context menu.
 * Entries run stored actions. Checkable entries also keep a callback that sets their tick each
 * time the menu opens.
 */
#include "app/ChartMenu.h"

#include "chart/ChartView.h"

#include <QAction>
#include <QMenu>

namespace velmorant {

ChartMenu::ChartMenu(ChartView &chart) : QObject(&chart), m_menu(new QMenu(&chart))
{
    connect(&chart, &ChartView::contextMenuRequested, this, &ChartMenu::open);
}

ChartMenu::~ChartMenu() = default;

QAction *ChartMenu::addEntry(const QString &text, const QString &keys, std::function<void()> action)
{
    // Text after the tab is laid out by the menu as the shortcut column.
    QAction *entry = m_menu->addAction(keys.isEmpty() ? text : text + u'\t' + keys);
    connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return entry;
}

QAction *ChartMenu::addCheckEntry(const QString &text, const QString &keys,
                                  std::function<bool()> checked, std::function<void()> toggle)
{
    QAction *entry = addEntry(text, keys, std::move(toggle));
    entry->setCheckable(true);
    m_checks.emplace_back(entry, std::move(checked));
    return entry;
}

void ChartMenu::open(QPoint globalPos)
{
    // Emitted before the ticks are read, so listeners can update what the callbacks answer.
    emit aboutToOpen();
    for (const auto &[entry, checked] : m_checks)
        entry->setChecked(checked());
    if (!m_menu->isEmpty())
        m_menu->popup(globalPos);
}

} // namespace velmorant
