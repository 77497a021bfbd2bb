#include "app/widgets/ChartMenu.h"

#include "chart/ChartView.h"

#include <QAction>
#include <QMenu>

namespace velmorant {

ChartMenu::ChartMenu(ChartView &chart) : QObject(&chart), m_menu(new QMenu(&chart))
{
    connect(&chart, &ChartView::contextMenuRequested, this, &ChartMenu::open);
}

ChartMenu::~ChartMenu() = default;

void ChartMenu::add(QAction *action, std::function<bool()> checked)
{
    m_menu->addAction(action);
    if (!checked)
        return;
    action->setCheckable(true);
    m_checks.emplace_back(action, std::move(checked));
}

void ChartMenu::open(QPoint globalPos)
{
    emit aboutToOpen();
    // The tick follows what is true now, whichever way it was changed (a key, a close button).
    for (const auto &[entry, checked] : m_checks)
        entry->setChecked(checked());
    if (!m_menu->isEmpty())
        m_menu->popup(globalPos);
}

} // namespace velmorant
