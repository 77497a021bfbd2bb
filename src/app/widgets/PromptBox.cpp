/*
 * Builds the prompt box from a label and a line edit side by side, hidden until ask(). A filter on
 * the field turns Esc into closing the box, and hides the box when the field loses focus other
 * than to a popup.
 */
#include "app/widgets/PromptBox.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace velmorant {

PromptBox::PromptBox(const QString &prompt, QWidget *parent)
    : QFrame(parent), m_prompt(new QLabel(prompt, this)), m_field(new QLineEdit(this))
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_prompt);
    layout->addWidget(m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit entered(m_field->text()); });
    hide();
}

void PromptBox::ask()
{
    adjustSize();
    move(40, 70);
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void PromptBox::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
    adjustSize();
}

bool PromptBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (isVisible()) {
            hide();
            emit escaped();
        }
        // Esc is consumed even when the box is already hidden, so it never reaches the field or
        // its parents.
        return true;
    }
    // Focus that goes to a popup, such as the field's context menu, leaves the box open.
    if (watched == m_field && event->type() == QEvent::FocusOut && isVisible() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        hide();
    return QFrame::eventFilter(watched, event);
}

} // namespace velmorant
