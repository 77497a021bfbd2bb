/*
 * Decides for each shortcut check of the copy keys whether a text control keeps the key. While
 * active, the gate filters the whole application. For a text control with nothing selected it
 * leaves the event ignored, so the window's shortcut acts; every other event goes on unchanged.
 */
#include "app/widgets/TextCopyGate.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velmorant {

namespace {

// The line edit that does a control's editing, if it is a text control.
const QLineEdit *lineEditOf(const QWidget &widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return edit;
    // A spin box edits through a child line edit, so its selection is looked up there.
    if (qobject_cast<const QAbstractSpinBox *>(&widget))
        return widget.findChild<const QLineEdit *>();
    return nullptr;
}

bool isTextControl(const QWidget &widget)
{
    return lineEditOf(widget) || qobject_cast<const QTextEdit *>(&widget) ||
           qobject_cast<const QPlainTextEdit *>(&widget);
}

} // namespace

bool TextSelected(const QWidget &widget)
{
    if (const QLineEdit *edit = lineEditOf(widget))
        return edit->hasSelectedText();
    if (const auto *text = qobject_cast<const QTextEdit *>(&widget))
        return text->textCursor().hasSelection();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        return plain->textCursor().hasSelection();
    return false;
}

TextCopyGate::TextCopyGate(QKeyCombination copyKeys, QObject *parent)
    : QObject(parent), m_keys(copyKeys)
{
}

TextCopyGate::~TextCopyGate()
{
    setActive(false);
}

void TextCopyGate::setActive(bool active)
{
    // The check keeps installs and removals paired, and nothing is done when no application object
    // exists.
    if (active == m_active || !qApp)
        return;
    m_active = active;
    if (active)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TextCopyGate::eventFilter(QObject *watched, QEvent *event)
{
    // Only ShortcutOverride matters here: it is where a focused widget claims a key before
    // shortcuts are matched.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->keyCombination() != m_keys)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || !isTextControl(*widget) || TextSelected(*widget))
        return false;
    event->ignore(); // not claimed: the window's binding acts
    return true;
}

} // namespace velmorant
