// The small box Ctrl+M opens over the chart: "표시 메모", a note for the step being marked
// (may stay empty); Enter keeps the mark, Esc drops it.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

namespace velmorant {

class MarkNoteBox : public QFrame
{
    Q_OBJECT
public:
    static inline const QString Prompt = QStringLiteral("표시 메모");

    explicit MarkNoteBox(QWidget *parent);

    // Shows the box at the top left of its parent with the keyboard in its field, holding
    // `note` (a mark's note when the step has one) selected for typing over.
    void ask(const QString &note);
    QLineEdit &field() { return *m_field; }

signals:
    void noteKept(const QString &note);
    // Esc: the keyboard may go back to the chart.
    void dropped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keep();
    void drop();

    QLabel *m_prompt;
    QLineEdit *m_field;
};

} // namespace velmorant
