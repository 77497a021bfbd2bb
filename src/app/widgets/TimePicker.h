// A time-of-day picker that takes the mouse and the keyboard as desktop time pickers do: a
// click selects the hour, minute or second field under the pointer, typed digits replace
// that field (moving on to the next once it is full), the arrows and the wheel step it round
// within the field. Digits typed over the whole time selected fill it from the hour on.
#pragma once

#include <QTimeEdit>

namespace velmorant {

class TimePicker : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TimePicker(QTime time, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectFieldAtCursor();
};

} // namespace velmorant
