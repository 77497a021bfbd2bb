#include "app/review/TimeBox.h"

#include "replay/TimeOfDay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace velmorant {

TimeBox::TimeBox(QWidget *parent)
    : QFrame(parent), m_prompt(new QLabel(Prompt, this)), m_field(new QLineEdit(this))
{
    setObjectName(u"TimeBox"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_prompt);
    m_field->setObjectName(u"TimeBoxField"_s);
    m_field->setPlaceholderText(u"10:30:00"_s);
    m_field->setMaxLength(8);
    m_field->setFixedWidth(m_field->fontMetrics().horizontalAdvance(u"00:00:000"_s) + 12);
    layout->addWidget(m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &TimeBox::go);
    hide();
}

void TimeBox::ask()
{
    m_prompt->setText(Prompt);
    adjustSize();
    move(40, 70);
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void TimeBox::go()
{
    const std::optional<QTime> time = TryParseTimeOfDay(m_field->text().trimmed(), u':');
    if (!time) {
        m_prompt->setText(Unreadable);
        adjustSize();
        m_field->selectAll();
        return;
    }
    hide();
    emit timeChosen(*time);
}

void TimeBox::dismiss()
{
    hide();
    emit closed();
}

bool TimeBox::eventFilter(QObject *watched, QEvent *event)
{
    // Esc closes the box and goes no further: it is not the window's stop key here.
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    // Left for another control: the box goes, the keyboard stays where the user put it.
    if (watched == m_field && event->type() == QEvent::FocusOut && isVisible() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        hide();
    return QFrame::eventFilter(watched, event);
}

} // namespace velmorant
