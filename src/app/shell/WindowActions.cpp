/*
 * Creates window-wide QActions owned by this object and keeps them in the order added. A key
 * sequence is moved away from any earlier action before the new one is given it.
 */
#include "app/shell/WindowActions.h"

#include <QAction>
#include <QWidget>

namespace velmorant {

WindowActions::WindowActions(QWidget &window) : QObject(&window), m_window(window) {}

QAction *WindowActions::add(const QString &text, const QList<QKeySequence> &keys,
                            std::function<void()> run)
{
    // The new action is not yet in m_actions, so only earlier actions lose the key.
    for (const QKeySequence &key : keys)
        takeFromOthers(key);
    auto *action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setAutoRepeat(true);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // Added to the window, the action's keys act wherever the keyboard is in it.
    m_window.addAction(action);
    m_actions.push_back(action);
    return action;
}

void WindowActions::takeFromOthers(const QKeySequence &key)
{
    for (QAction *action : m_actions) {
        QList<QKeySequence> keys = action->shortcuts();
        // An action can end up with no keys left; it stays in the list and in the window.
        if (keys.removeAll(key) > 0)
            action->setShortcuts(keys);
    }
}

std::vector<QKeySequence> WindowActions::sequences() const
{
    std::vector<QKeySequence> keys;
    for (const QAction *action : m_actions) {
        for (const QKeySequence &key : action->shortcuts())
            keys.push_back(key);
    }
    return keys;
}

} // namespace velmorant
