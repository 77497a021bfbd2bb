/*
 * Draws a scatter symbol once into a small transparent image and keeps only its fully opaque
 * pixels, as offsets from the centre. It then tries to describe every column of those pixels as
 * one unbroken strip of a single colour.
 */
#include "chart/SymbolStamps.h"

#include <cmath>
#include <qcustomplot.h>

namespace velmorant {

Stamp StampOf(const QCPScatterStyle &style, const QPen &linePen)
{
    const double outline = style.pen().style() == Qt::NoPen ? 0 : style.pen().widthF();
    // Covers the symbol, its outline on both sides and a margin, and is made odd so the centre is
    // a single pixel: size 6 with a 1-pixel outline gives 8 + 2 = 10, raised to 11, centre 5.
    int side = static_cast<int>(std::ceil(style.size() + 2 * outline)) + 2;
    if (side % 2 == 0)
        ++side;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QCPPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false); // as the series draws symbols
        style.applyTo(&painter, linePen);
        style.drawShape(&painter, QPointF(side / 2, side / 2));
    }
    Stamp stamp;
    for (int y = 0; y < side; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            // Pixels that are only partly covered are dropped.
            if (qAlpha(line[x]) == 255)
                stamp.pixels.push_back({x - side / 2, y - side / 2, line[x]});
        }
    }
    for (const Stamp::Pixel &pixel : stamp.pixels) {
        if (pixel.colour != stamp.pixels.front().colour)
            stamp.oneColour = false;
    }
    // Pixels come row by row: gather them column by column.
    for (const Stamp::Pixel &pixel : stamp.pixels) {
        // A later pixel in a column must lie right under that strip's bottom and share its colour;
        // otherwise the stamp cannot be drawn by strips.
        auto strip = std::find_if(stamp.strips.begin(), stamp.strips.end(),
                                  [&](const Stamp::Strip &s) { return s.dx == pixel.dx; });
        if (strip == stamp.strips.end()) {
            stamp.strips.push_back({pixel.dx, pixel.dy, pixel.dy, pixel.colour});
        } else if (strip->bottom + 1 == pixel.dy && strip->colour == pixel.colour) {
            strip->bottom = pixel.dy;
        } else {
            stamp.inStrips = false;
        }
    }
    return stamp;
}

} // namespace velmorant
