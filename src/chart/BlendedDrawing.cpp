/*
 * Blends shapes onto a painter through one reused ARGB picture. DrawBlended lets a callback paint
 * opaque shapes into the picture, then draws the area's part once at the painter's opacity times
 * the given one. DrawBlendedColumns writes one colour straight into the picture's pixels for each
 * column stretch, then blends the same way. Both take the picture from ScratchPicture, so it is
 * only valid until the next drawing.
 */
#include "chart/BlendedDrawing.h"

#include <QImage>
#include <QPainter>
#include <cstring>

namespace velmorant {

QImage &ScratchPicture(QSize size)
{
    static QImage picture;
    // Each side grows to the larger of old and asked, so a 300×100 picture asked for 200×150
    // becomes 300×150; a fresh picture is filled transparent whole and needs no clearing.
    if (picture.width() < size.width() || picture.height() < size.height()) {
        picture = QImage(size.expandedTo(picture.size()), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        return picture;
    }
    // Otherwise only the first size.width() pixels of the first size.height() rows are zeroed,
    // which is transparent in premultiplied ARGB; the rest keeps old pixels and is never drawn.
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
        // The callback paints in painter coordinates; this moves area.topLeft() to the picture's
        // origin.
        shapes.translate(-area.topLeft());
        paint(shapes);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), picture, QRect(QPoint(), area.size()));
    painter.restore();
}

void DrawBlendedColumns(QPainter &painter, const QRect &area, double opacity, QRgb colour,
                        const std::vector<ColumnFill> &columns)
{
    if (area.isEmpty() || columns.empty())
        return;
    QImage &picture = ScratchPicture(area.size());
    const auto stride = picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    auto *const bits = reinterpret_cast<QRgb *>(picture.bits());
    for (const ColumnFill &column : columns) {
        const int x = column.x - area.left();
        // Rows are clamped to the area; a stretch wholly above or below it leaves top past bottom,
        // so the inner loop writes nothing.
        const int top = qMax(0, column.top - area.top());
        const int bottom = qMin(area.height() - 1, column.bottom - area.top());
        if (x < 0 || x >= area.width())
            continue;
        QRgb *pixel = bits + top * stride + x;
        for (int y = top; y <= bottom; ++y, pixel += stride)
            *pixel = colour;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), picture, QRect(QPoint(), area.size()));
    painter.restore();
}

} // namespace velmorant
