// The window's own keys (review, pace, view): one table, acting whenever the main window
// is active, not only while the chart has the keyboard. A control that edits text (the
// filter box, the time pickers, the spin box, a panel's filter) keeps the keys it edits
// with: Qt asks it first, and it claims them.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>
#include <vector>

class QShortcut;
class QWidget;

namespace velmorant {

class WindowKeys : public QObject
{
    Q_OBJECT
public:
    explicit WindowKeys(QWidget &window);

    // Runs `action` when `keys` is pressed anywhere in the window. One binding a sequence:
    // a second one for the same keys replaces the first.
    void bind(const QKeySequence &keys, std::function<void()> action);

    // A binding that only acts at times (a panel's keys while it is open): disabled, its
    // keys go to the control that has the keyboard as if nothing were bound.
    void setEnabled(const QKeySequence &keys, bool enabled);

    // The bindings' sequences, in the order bound (for the README's table and tests).
    std::vector<QKeySequence> sequences() const;

private:
    QWidget &m_window;
    std::vector<QShortcut *> m_shortcuts;
};

} // namespace velmorant
