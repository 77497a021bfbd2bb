// An integer spin box without range limits whose text reads 0 when it is not an integer.
#pragma once

#include <QSpinBox>

namespace velmorant {

class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
};

} // namespace velmorant
