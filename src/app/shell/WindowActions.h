// The window's own keys (review, pace, view), each a QAction with the words that say what it
// does: the same action acts on its keys anywhere in the main window, stands in a menu with its
// keys beside its text, and is listed by the keys help (F1). A control that edits text (the
// filter box, the time pickers, the spin box, a panel's filter) keeps the keys it edits with: Qt
// asks it first, and it claims them.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace velmorant {

// A key the window handles without an action of its own (Esc, read by the run controls), for
// the keys help.
struct KeyNote
{
    QString keys;
    QString what;
};

class WindowActions : public QObject
{
    Q_OBJECT
public:
    explicit WindowActions(QWidget &window);

    // An action called `text` that runs `run` when any of `keys` is pressed anywhere in the
    // window (the first of them is the one menus show). A sequence belongs to one action: adding
    // it again takes it from the action that had it.
    QAction *add(const QString &text, const QList<QKeySequence> &keys, std::function<void()> run);
    QAction *add(const QString &text, const QKeySequence &key, std::function<void()> run)
    {
        return add(text, QList<QKeySequence>{key}, std::move(run));
    }
    // A key handled elsewhere, listed by the keys help after the actions.
    void note(KeyNote note) { m_notes.push_back(std::move(note)); }

    // Every action in the order added, and the notes.
    const std::vector<QAction *> &actions() const { return m_actions; }
    const std::vector<KeyNote> &notes() const { return m_notes; }
    // Every sequence bound, in the order bound.
    std::vector<QKeySequence> sequences() const;

private:
    void takeFromOthers(const QKeySequence &key);

    QWidget &m_window;
    std::vector<QAction *> m_actions;
    std::vector<KeyNote> m_notes;
};

} // namespace velmorant
