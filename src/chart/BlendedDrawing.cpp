#include "chart/BlendedDrawing.h"

#include <QImage>
#include <QPainter>

namespace velmorant {

void DrawBlended(QPainter &painter, const QRect &area, double opacity,
                 const std::function<void(QPainter &shapes)> &paint)
{
    if (area.isEmpty())
        return;
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter shapes(&picture);
        shapes.setRenderHints(painter.renderHints());
        shapes.translate(-area.topLeft());
        paint(shapes);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), picture);
    painter.restore();
}

} // namespace velmorant
