/*
 * Paints the label's text itself with QTextLayout, spacing wrapped lines exactly one pixel-size
 * pitch apart instead of the font's natural line height.
 */
#include "app/widgets/CompactWrapLabel.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace velmorant {

CompactWrapLabel::CompactWrapLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

void CompactWrapLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    // pixelSize is -1 for a font given in points, so the resolved fontInfo size is used. With a 12
    // px pitch and a 15 px line, the line is placed at rowTop - 1.5.
    const qreal pitch = font().pixelSize() > 0 ? font().pixelSize() : fontInfo().pixelSize();
    layout.beginLayout();
    qreal rowTop = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        // Centre the line's own height on its row of one font height.
        line.setPosition(QPointF(0, rowTop + (pitch - line.height()) / 2));
        rowTop += pitch;
    }
    layout.endLayout();

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace velmorant
