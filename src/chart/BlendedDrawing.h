// Drawing into pictures of our own, then onto the chart in one go.
#pragma once

#include <QRect>
#include <QRgb>
#include <functional>
#include <vector>

class QImage;
class QPainter;

namespace velmorant {

// A transparent picture at least `size` large, of which only the top-left `size` part is
// meant; the same memory from one drawing to the next (fresh memory for every drawing
// costs page faults that outweigh the drawing). Valid until the next call.
QImage &ScratchPicture(QSize size);

// Paints `shapes` opaque into a picture of its own covering `area` (in the painter's
// coordinates), then blends that picture once onto `painter` with `opacity`. For shapes
// that do not overlap one another this looks exactly like blending each of them, but the
// painter charges a great deal per see-through shape and little per picture.
void DrawBlended(QPainter &painter, const QRect &area, double opacity,
                 const std::function<void(QPainter &shapes)> &paint);

// One pixel column's stretch of rows, `top` to `bottom` inclusive, in the painter's pixels.
struct ColumnFill
{
    int x;
    int top;
    int bottom;
};

// The same for stretches one pixel wide in one opaque `colour`, written straight into the
// picture's pixels: a long series puts one in every column, and the painter's cost per
// rectangle would outweigh the pixels. The painter must map points to pixels (no scaling).
void DrawBlendedColumns(QPainter &painter, const QRect &area, double opacity, QRgb colour,
                        const std::vector<ColumnFill> &columns);

} // namespace velmorant
