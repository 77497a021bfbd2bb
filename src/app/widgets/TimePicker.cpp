#include "app/widgets/TimePicker.h"

#include <QKeyEvent>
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

namespace velmorant {

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    // The editor would take a digit over the whole text as the whole text and refuse it;
    // as the hour's first digit it starts the time anew ("103000" gives 10:30:00).
    const QString typed = event->text();
    const QString shown = lineEdit()->text();
    if (typed.size() == 1 && typed.front().isDigit() && !shown.isEmpty() &&
        lineEdit()->selectedText() == shown)
        setSelectedSection(HourSection);
    QTimeEdit::keyPressEvent(event);
}

} // namespace velmorant
