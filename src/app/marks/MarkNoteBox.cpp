/*
 * A PromptBox for a mark's note with a field of fixed width. Enter hides the box and hands the
 * text on as `noteKept`; Esc is passed on as `dropped`.
 */
#include "app/marks/MarkNoteBox.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Room for a sentence; a longer note scrolls in its field.
constexpr int NoteFieldChars = 36;

} // namespace

MarkNoteBox::MarkNoteBox(QWidget *parent) : PromptBox(Prompt, parent)
{
    setObjectName(u"MarkNoteBox"_s);
    field().setObjectName(u"MarkNoteField"_s);
    field().setPlaceholderText(u"Enter: 표시, Esc: 취소"_s);
    // For example, an average character 7 pixels wide gives a 252-pixel field.
    field().setFixedWidth(field().fontMetrics().averageCharWidth() * NoteFieldChars);
    connect(this, &PromptBox::entered, this, [this](const QString &note) {
        // The box is hidden before the signal, so the receiver can move the keyboard elsewhere.
        hide();
        emit noteKept(note);
    });
    connect(this, &PromptBox::escaped, this, &MarkNoteBox::dropped);
}

void MarkNoteBox::ask(const QString &note)
{
    field().setText(note);
    PromptBox::ask();
}

} // namespace velmorant
