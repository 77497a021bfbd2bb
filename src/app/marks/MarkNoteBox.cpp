#include "app/marks/MarkNoteBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Room for a sentence; a longer note scrolls in its field.
constexpr int NoteFieldChars = 36;

} // namespace

MarkNoteBox::MarkNoteBox(QWidget *parent)
    : QFrame(parent), m_prompt(new QLabel(Prompt, this)), m_field(new QLineEdit(this))
{
    setObjectName(u"MarkNoteBox"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_prompt);
    m_field->setObjectName(u"MarkNoteField"_s);
    m_field->setPlaceholderText(u"Enter: 표시, Esc: 취소"_s);
    m_field->setFixedWidth(m_field->fontMetrics().averageCharWidth() * NoteFieldChars);
    layout->addWidget(m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &MarkNoteBox::keep);
    hide();
}

void MarkNoteBox::ask(const QString &note)
{
    m_field->setText(note);
    adjustSize();
    move(40, 70);
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void MarkNoteBox::keep()
{
    hide();
    emit noteKept(m_field->text());
}

void MarkNoteBox::drop()
{
    if (!isVisible())
        return;
    hide();
    emit dropped();
}

bool MarkNoteBox::eventFilter(QObject *watched, QEvent *event)
{
    // Esc drops the mark and goes no further: it is not the window's stop key here.
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        drop();
        return true;
    }
    // Left for another control: the mark is dropped, the keyboard stays where the user put it.
    if (watched == m_field && event->type() == QEvent::FocusOut && isVisible() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        hide();
    return QFrame::eventFilter(watched, event);
}

} // namespace velmorant
