// Many shapes of one see-through colour, blended in one go.
#pragma once

#include <QRect>
#include <functional>

class QPainter;

namespace velmorant {

// Paints `shapes` opaque into a picture of its own covering `area` (in the painter's
// coordinates), then blends that picture once onto `painter` with `opacity`. For shapes
// that do not overlap one another this looks exactly like blending each of them, but the
// painter charges a great deal per see-through shape and little per picture.
void DrawBlended(QPainter &painter, const QRect &area, double opacity,
                 const std::function<void(QPainter &shapes)> &paint);

} // namespace velmorant
