// A small box over the chart that asks for one line: a prompt and a field. Enter hands the text
// on; Esc closes the box and goes no further (it is not the window's stop key here); leaving the
// field for another control closes the box and leaves the keyboard where the user put it.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

namespace velmorant {

class PromptBox : public QFrame
{
    Q_OBJECT
public:
    PromptBox(const QString &prompt, QWidget *parent);

    // Shows the box at the top left of its parent with the keyboard in its field, the field's
    // text selected for typing over.
    void ask();
    void setPrompt(const QString &prompt);
    QLineEdit &field() { return *m_field; }

signals:
    // Enter in the field; the box stays open until its owner hides it.
    void entered(const QString &text);
    // Esc in the field: the box is closed.
    void escaped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_prompt;
    QLineEdit *m_field;
};

} // namespace velmorant
