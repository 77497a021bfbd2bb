// The small box Ctrl+M opens over the chart: "표시 메모", a note for the step being marked
// (may stay empty); Enter keeps the mark, Esc drops it.
#pragma once

#include "app/widgets/PromptBox.h"

namespace velmorant {

class MarkNoteBox : public PromptBox
{
    Q_OBJECT
public:
    static inline const QString Prompt = QStringLiteral("표시 메모");

    explicit MarkNoteBox(QWidget *parent);

    // Shows the box at the top left of its parent with the keyboard in its field, holding
    // `note` (a mark's note when the step has one) selected for typing over.
    void ask(const QString &note);

signals:
    void noteKept(const QString &note);
    // Esc: the keyboard may go back to the chart.
    void dropped();
};

} // namespace velmorant
