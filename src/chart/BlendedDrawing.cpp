#include "chart/BlendedDrawing.h"

#include <QImage>
#include <QPainter>
#include <cstring>

namespace velmorant {

QImage &ScratchPicture(QSize size)
{
    static QImage picture;
    if (picture.width() < size.width() || picture.height() < size.height()) {
        picture = QImage(size.expandedTo(picture.size()), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        return picture;
    }
    const auto bytes = static_cast<std::size_t>(size.width()) * sizeof(QRgb);
    for (int y = 0; y < size.height(); ++y)
        std::memset(picture.scanLine(y), 0, bytes);
    return picture;
}

void DrawBlended(QPainter &painter, const QRect &area, double opacity,
                 const std::function<void(QPainter &shapes)> &paint)
{
    if (area.isEmpty())
        return;
    QImage &picture = ScratchPicture(area.size());
    {
        QPainter shapes(&picture);
        shapes.setClipRect(QRect(QPoint(), area.size()));
        shapes.setRenderHints(painter.renderHints());
        shapes.translate(-area.topLeft());
        paint(shapes);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), picture, QRect(QPoint(), area.size()));
    painter.restore();
}

} // namespace velmorant
