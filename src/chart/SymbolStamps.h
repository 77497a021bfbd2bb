// Symbols stamped pixel by pixel: a symbol drawn once and kept as its opaque pixels, and a
// picture of the clip area that takes it at many places and is then drawn in one go. This
// painter charges a great deal for every small shape drawn on its own; a long stock puts many
// symbols on the same pixel.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

class QCPScatterStyle;

namespace velmorant {

// A symbol drawn once, kept as its opaque pixels around the centre (symbols are drawn
// without antialiasing, so every pixel is either the symbol's or not).
struct Stamp
{
    struct Pixel
    {
        int dx;
        int dy;
        QRgb colour;
    };
    std::vector<Pixel> pixels;
    // Each column of the symbol as one stretch of one colour, when every column is one.
    struct Strip
    {
        int dx;
        int top;
        int bottom;
        QRgb colour;
    };
    std::vector<Strip> strips;
    bool inStrips = true;
    bool oneColour = true; // every pixel of the symbol in one colour

    const Strip *stripAt(int dx) const
    {
        for (const Strip &strip : strips) {
            if (strip.dx == dx)
                return &strip;
        }
        return nullptr;
    }
};

// The symbol of `style` as the series draws it (without antialiasing, with the line's pen
// where the style takes it).
Stamp StampOf(const QCPScatterStyle &style, const QPen &linePen);

// Symbols stamped into a picture of the clip area, then drawn in one go: only the tiles they
// touched, which for a row of flags is a thin stripe of the band; the picture is left
// transparent again for the next series.
class StampedPicture
{
public:
    StampedPicture(const QRect &area, const Stamp &stamp)
        : m_area(area), m_stamp(stamp), m_picture(cleanPicture(area.size())),
          m_bits(m_picture.bits()), m_stride(m_picture.bytesPerLine() / sizeof(QRgb)),
          m_tileColumns((area.width() + TileWidth - 1) / TileWidth),
          m_tileRows((area.height() + TileHeight - 1) / TileHeight),
          m_touched(static_cast<std::size_t>(qMax(0, m_tileColumns * m_tileRows)), 0)
    {
        for (const Stamp::Pixel &pixel : stamp.pixels) {
            m_pixelsLeft = qMin(m_pixelsLeft, pixel.dx);
            m_pixelsRight = qMax(m_pixelsRight, pixel.dx);
            m_pixelsTop = qMin(m_pixelsTop, pixel.dy);
            m_pixelsBottom = qMax(m_pixelsBottom, pixel.dy);
        }
        for (const Stamp::Strip &strip : stamp.strips) {
            m_stampTop = qMin(m_stampTop, strip.top);
            m_stampBottom = qMax(m_stampBottom, strip.bottom);
            m_stampLeft = qMin(m_stampLeft, strip.dx);
            m_stampRight = qMax(m_stampRight, strip.dx);
        }
    }
    StampedPicture(const StampedPicture &) = delete;
    StampedPicture &operator=(const StampedPicture &) = delete;

    ~StampedPicture()
    {
        forEachTouchedStretch([this](const QRect &part) {
            const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
            for (int y = part.top(); y <= part.bottom(); ++y)
                std::memset(row(y) + part.left(), 0, bytes);
        });
    }

    void stamp(int x, int y)
    {
        x -= m_area.left();
        y -= m_area.top();
        if (m_pixelsRight - m_pixelsLeft < TileWidth && x + m_pixelsLeft >= 0 &&
            y + m_pixelsTop >= 0 && x + m_pixelsRight < m_area.width() &&
            y + m_pixelsBottom < m_area.height()) {
            // Wholly inside, as nearly every symbol is: its left and right edges mark the tiles
            // it touches, being narrower than a tile.
            touch(x + m_pixelsLeft, y + m_pixelsTop, y + m_pixelsBottom);
            touch(x + m_pixelsRight, y + m_pixelsTop, y + m_pixelsBottom);
            for (const Stamp::Pixel &pixel : m_stamp.pixels)
                row(y + pixel.dy)[x + pixel.dx] = pixel.colour;
            return;
        }
        for (const Stamp::Pixel &pixel : m_stamp.pixels) {
            const int px = x + pixel.dx;
            const int py = y + pixel.dy;
            if (px >= 0 && py >= 0 && px < m_area.width() && py < m_area.height()) {
                touch(px, py, py);
                row(py)[px] = pixel.colour;
            }
        }
    }

    // The symbol at every row from `top` to `bottom` in column `x`, as a column of a line
    // that visits them all leaves it.
    struct Ribbon
    {
        int x;
        int top;
        int bottom;
    };

    // Ribbons of distinct columns, in order. A symbol of one colour paints each pixel column
    // once: the stretches that the ribbons around it put there, joined.
    void stampDown(const std::vector<Ribbon> &ribbons)
    {
        if (!m_stamp.inStrips || !m_stamp.oneColour) {
            for (const Ribbon &ribbon : ribbons)
                stampDown(ribbon.x, ribbon.top, ribbon.bottom);
            return;
        }
        if (ribbons.empty() || m_stamp.strips.empty())
            return;
        const QRgb colour = m_stamp.strips.front().colour;
        const int last = m_area.height() - 1;
        std::vector<std::pair<int, int>> stretches;
        std::size_t from = 0; // the first ribbon that may reach the pixel column
        const int firstX = ribbons.front().x + m_stampLeft - m_area.left();
        const int lastX = ribbons.back().x + m_stampRight - m_area.left();
        for (int px = qMax(0, firstX); px <= qMin(m_area.width() - 1, lastX); ++px) {
            while (from < ribbons.size() && ribbons[from].x - m_area.left() + m_stampRight < px)
                ++from;
            stretches.clear();
            for (std::size_t r = from; r < ribbons.size(); ++r) {
                const int x = ribbons[r].x - m_area.left();
                if (x + m_stampLeft > px)
                    break;
                const Stamp::Strip *strip = m_stamp.stripAt(px - x);
                if (!strip)
                    continue;
                stretches.emplace_back(ribbons[r].top - m_area.top() + strip->top,
                                       ribbons[r].bottom - m_area.top() + strip->bottom);
            }
            std::sort(stretches.begin(), stretches.end());
            for (std::size_t i = 0; i < stretches.size();) {
                int top = stretches[i].first, bottom = stretches[i].second;
                for (++i; i < stretches.size() && stretches[i].first <= bottom + 1; ++i)
                    bottom = qMax(bottom, stretches[i].second);
                top = qMax(0, top);
                bottom = qMin(last, bottom);
                if (top > bottom)
                    continue;
                touch(px, top, bottom);
                QRgb *pixel = row(top) + px;
                for (int py = top; py <= bottom; ++py, pixel += m_stride)
                    *pixel = colour;
            }
        }
    }

    void stampDown(int x, int top, int bottom)
    {
        if (!m_stamp.inStrips) {
            for (int y = top; y <= bottom; ++y)
                stamp(x, y);
            return;
        }
        x -= m_area.left();
        top -= m_area.top();
        bottom -= m_area.top();
        const int last = m_area.height() - 1;
        if (top + m_stampTop > last || bottom + m_stampBottom < 0)
            return;
        const int left = qMax(0, x + m_stampLeft);
        const int right = qMin(m_area.width() - 1, x + m_stampRight);
        if (left > right)
            return;
        touch(left, qMax(0, top + m_stampTop), qMin(last, bottom + m_stampBottom));
        touch(right, qMax(0, top + m_stampTop), qMin(last, bottom + m_stampBottom));
        for (const Stamp::Strip &strip : m_stamp.strips) {
            const int px = x + strip.dx;
            if (px < 0 || px >= m_area.width())
                continue;
            const int to = qMin(last, bottom + strip.bottom);
            QRgb *pixel = row(qMax(0, top + strip.top)) + px;
            for (int py = qMax(0, top + strip.top); py <= to; ++py, pixel += m_stride)
                *pixel = strip.colour;
        }
    }

    // Rows `top` to `bottom` of pixel column `x` in `colour` (opaque), as a dense line leaves
    // them; symbols stamped afterwards go over it.
    void paintColumn(int x, int top, int bottom, QRgb colour)
    {
        x -= m_area.left();
        top = qMax(0, top - m_area.top());
        bottom = qMin(m_area.height() - 1, bottom - m_area.top());
        if (x < 0 || x >= m_area.width() || top > bottom)
            return;
        touch(x, top, bottom);
        QRgb *pixel = row(top) + x;
        for (int py = top; py <= bottom; ++py, pixel += m_stride)
            *pixel = colour;
    }

    // Only the tiles something was put in, a stretch of neighbouring ones at a time.
    void drawOn(QPainter *painter) const
    {
        forEachTouchedStretch([&](const QRect &part) {
            painter->drawImage(part.topLeft() + m_area.topLeft(), m_picture, part);
        });
    }

private:
    // Transparent wherever no StampedPicture is at work.
    static QImage &cleanPicture(QSize size)
    {
        static QImage picture;
        if (picture.width() < size.width() || picture.height() < size.height()) {
            picture = QImage(size.expandedTo(picture.size()), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
        }
        return picture;
    }

    QRgb *row(int y) const { return reinterpret_cast<QRgb *>(m_bits) + y * m_stride; }

    void touch(int px, int from, int to)
    {
        uchar *tile = m_touched.data() + (from / TileHeight) * m_tileColumns + px / TileWidth;
        for (int tileRow = from / TileHeight; tileRow <= to / TileHeight;
             ++tileRow, tile += m_tileColumns)
            *tile = 1;
    }

    // Each row of tiles' runs of touched tiles, as parts of the picture.
    template <class Call> void forEachTouchedStretch(Call call) const
    {
        for (int tileRow = 0; tileRow < m_tileRows; ++tileRow) {
            const uchar *tiles = m_touched.data() + tileRow * m_tileColumns;
            for (int column = 0; column < m_tileColumns;) {
                if (!tiles[column]) {
                    ++column;
                    continue;
                }
                int end = column + 1;
                while (end < m_tileColumns && tiles[end])
                    ++end;
                const QRect part = QRect(column * TileWidth, tileRow * TileHeight,
                                         (end - column) * TileWidth, TileHeight)
                                       .intersected(QRect(QPoint(), m_area.size()));
                call(part);
                column = end;
            }
        }
    }

    // What is cleared and drawn is counted in tiles: a sparse row of symbols costs the tiles
    // around it, not the band.
    static constexpr int TileWidth = 64;
    static constexpr int TileHeight = 16;

    QRect m_area;
    const Stamp &m_stamp;
    QImage &m_picture;
    uchar *m_bits;
    qsizetype m_stride; // in pixels
    int m_tileColumns;
    int m_tileRows;
    std::vector<uchar> m_touched; // by tile, row after row
    // The extent of the symbol's pixels around its centre.
    int m_pixelsLeft = 0;
    int m_pixelsRight = 0;
    int m_pixelsTop = 0;
    int m_pixelsBottom = 0;
    // The symbol's extent around its centre.
    int m_stampTop = 0;
    int m_stampBottom = 0;
    int m_stampLeft = 0;
    int m_stampRight = 0;
};

} // namespace velmorant
