/*
 * Keeps one QShortcut per key sequence on the window, active whenever the window is active and
 * repeating while the key is held. bind replaces any shortcut for the same sequence, setEnabled
 * switches the matching ones, and sequences lists them in binding order. Each shortcut is a child
 * of the window, so the window deletes those that remain.
 */
#include "app/WindowKeys.h"

#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace velmorant {

WindowKeys::WindowKeys(QWidget &window) : QObject(&window), m_window(window) {}

void WindowKeys::bind(const QKeySequence &keys, std::function<void()> action)
{
    const auto same = std::find_if(m_shortcuts.begin(), m_shortcuts.end(),
                                   [&keys](const QShortcut *s) { return s->key() == keys; });
    if (same != m_shortcuts.end()) {
        // The old shortcut is deleted so its action stops firing, and the new one goes last, which
        // moves a rebound sequence to the end of sequences().
        delete *same;
        m_shortcuts.erase(same);
    }
    auto *shortcut = new QShortcut(keys, &m_window);
    shortcut->setContext(Qt::WindowShortcut);
    // Holding a key repeats its action, for example to step repeatedly.
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
    m_shortcuts.push_back(shortcut);
}

void WindowKeys::setEnabled(const QKeySequence &keys, bool enabled)
{
    for (QShortcut *shortcut : m_shortcuts) {
        if (shortcut->key() == keys)
            shortcut->setEnabled(enabled);
    }
}

std::vector<QKeySequence> WindowKeys::sequences() const
{
    std::vector<QKeySequence> keys;
    keys.reserve(m_shortcuts.size());
    for (const QShortcut *shortcut : m_shortcuts)
        keys.push_back(shortcut->key());
    return keys;
}

} // namespace velmorant
