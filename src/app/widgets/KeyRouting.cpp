/*
 * Two event filters. KeyPressWatcher reports each key press on the objects it watches and lets it
 * through unchanged. KeyPropagationStop, installed on a container, consumes every key press and
 * release that reaches it.
 */
#include "app/widgets/KeyRouting.h"

#include <QEvent>
#include <QKeyEvent>
#include <utility>

namespace velmorant {

KeyPressWatcher::KeyPressWatcher(std::function<void(const QKeyEvent &)> onKeyPress, QObject *parent)
    : QObject(parent), m_onKeyPress(std::move(onKeyPress))
{
}

void KeyPressWatcher::watch(QObject *target)
{
    target->installEventFilter(this);
}

bool KeyPressWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        m_onKeyPress(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

void KeyPropagationStop::stopAt(QObject *container)
{
    container->installEventFilter(this);
}

bool KeyPropagationStop::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Accepting the event and returning true ends it here, so it never travels on to the
        // container's parents.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmorant
