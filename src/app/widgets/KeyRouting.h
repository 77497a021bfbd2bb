// Key routing as the window expects it: a key belongs to the control that has the focus.
// Qt hands an ignored key on to the parents; the containers stop it there, so the window's
// own key handler sees only keys aimed at the window itself.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

namespace velmorant {

// Calls onKeyPress for every key press on the watched objects and lets the key go on.
class KeyPressWatcher : public QObject
{
    Q_OBJECT
public:
    KeyPressWatcher(std::function<void(const QKeyEvent &)> onKeyPress, QObject *parent);
    void watch(QObject *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QKeyEvent &)> m_onKeyPress;
};

// Swallows the key events that reach a container from its children.
class KeyPropagationStop : public QObject
{
    Q_OBJECT
public:
    explicit KeyPropagationStop(QObject *parent) : QObject(parent) {}
    void stopAt(QObject *container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace velmorant
