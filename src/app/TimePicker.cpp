#include "app/TimePicker.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace velmorant {

TimePicker::TimePicker(QTime time, QWidget *parent) : QTimeEdit(time, parent)
{
    // A field steps round within itself (minute 00 down is 59), as desktop pickers do.
    setWrapping(true);
    // Clicks land on the inner edit, which places the caret; the field is selected after.
    lineEdit()->installEventFilter(this);
}

void TimePicker::selectFieldAtCursor()
{
    // The field the caret stands in is the one the pointer was over; selecting it whole
    // makes the next digits replace it instead of being refused beside the old ones.
    const Section section = currentSection();
    setSelectedSection(section == NoSection ? HourSection : section);
}

bool TimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // After the edit has handled the release; a drag that selected text keeps it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!lineEdit()->hasSelectedText())
                    selectFieldAtCursor();
            },
            Qt::QueuedConnection);
    }
    return QTimeEdit::eventFilter(watched, event);
}

void TimePicker::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    if (!lineEdit()->hasSelectedText())
        selectFieldAtCursor();
}

} // namespace velmorant
