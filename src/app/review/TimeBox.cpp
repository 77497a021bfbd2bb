/*
 * A prompt box that reads a time of day. Enter hands the text to go, and Esc is passed on as
 * closed. Text that can't be read keeps the box open, shows the other prompt and selects the text
 * for retyping. A readable time hides the box and emits timeChosen.
 */
#include "app/review/TimeBox.h"

#include "replay/TimeOfDay.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace velmorant {

TimeBox::TimeBox(QWidget *parent) : PromptBox(Prompt, parent)
{
    setObjectName(u"TimeBox"_s);
    field().setObjectName(u"TimeBoxField"_s);
    field().setPlaceholderText(u"10:30:00"_s);
    // Eight characters fit "HH:mm:ss".
    field().setMaxLength(8);
    // Sized to nine digits plus 12 px of room.
    field().setFixedWidth(field().fontMetrics().horizontalAdvance(u"00:00:000"_s) + 12);
    connect(this, &PromptBox::entered, this, &TimeBox::go);
    connect(this, &PromptBox::escaped, this, &TimeBox::closed);
}

void TimeBox::ask()
{
    // The first prompt is set again each time, so an earlier error prompt is not shown.
    setPrompt(Prompt);
    PromptBox::ask();
}

void TimeBox::go(const QString &text)
{
    // Read with ':' between the parts, after trimming spaces.
    const std::optional<QTime> time = TryParseTimeOfDay(text.trimmed(), u':');
    if (!time) {
        setPrompt(Unreadable);
        field().selectAll();
        return;
    }
    // The box hides before the signal, so whoever receives the time finds it already gone.
    hide();
    emit timeChosen(*time);
}

} // namespace velmorant
