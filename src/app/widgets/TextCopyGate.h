// The window's copy key while a text control has the keyboard: a line edit (or a spin
// box, a time picker) claims the copy key even with nothing selected, and then copies
// nothing. While the gate is active, such a control without a selection lets the key go
// to the window's own binding; one with a selection keeps it and copies its text.
#pragma once

#include <QKeyCombination>
#include <QObject>

class QWidget;

namespace velmorant {

// True for a text control that has text selected; false for any other widget.
bool TextSelected(const QWidget &widget);

class TextCopyGate : public QObject
{
    Q_OBJECT
public:
    TextCopyGate(QKeyCombination copyKeys, QObject *parent);
    ~TextCopyGate() override;

    // Watches the application's shortcut checks only while active.
    void setActive(bool active);
    bool active() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QKeyCombination m_keys;
    bool m_active = false;
};

} // namespace velmorant
