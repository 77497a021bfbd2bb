// A word-wrapped label whose lines stand one font height apart, so that a narrow label
// stacks its characters as a classic dialog would, whatever the fallback font's leading.
#pragma once

#include <QLabel>

namespace velmorant {

class CompactWrapLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CompactWrapLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmorant
