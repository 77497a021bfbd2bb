#include "app/widgets/SpinEdit.h"

#include <limits>

namespace velmorant {

namespace {

// Digits and signs may be typed anywhere, as in a plain numeric edit; whatever they make
// that is not an integer simply reads as 0.
bool isNumericEditText(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != u'-' && c != u'+')
            return false;
    }
    return true;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QValidator::State SpinEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    return isNumericEditText(input) ? QValidator::Acceptable : QValidator::Invalid;
}

int SpinEdit::valueFromText(const QString &text) const
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

void SpinEdit::fixup(QString &input) const
{
    if (!isNumericEditText(input))
        input = QStringLiteral("0");
}

} // namespace velmorant
