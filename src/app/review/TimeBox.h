// The small box Ctrl+G opens over the chart: a time typed as 10:30:00, Enter to go there, Esc
// to close it without going.
#pragma once

#include "app/widgets/PromptBox.h"

#include <QTime>

namespace velmorant {

class TimeBox : public PromptBox
{
    Q_OBJECT
public:
    static inline const QString Prompt = QStringLiteral("이동할 시각 (예: 10:30:00)");
    static inline const QString Unreadable = QStringLiteral("시각을 10:30:00 처럼 입력하세요");

    explicit TimeBox(QWidget *parent);

    // Shows the box at the top left of its parent with the keyboard in its field.
    void ask();

signals:
    void timeChosen(QTime time);
    void closed();

private:
    void go(const QString &text);
};

} // namespace velmorant
