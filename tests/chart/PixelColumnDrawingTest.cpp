// Dense lines and see-through shapes written straight into pixels look as the painter draws
// them, and the pictures they go through are left clean for the next series.
#include "chart/BlendedDrawing.h"
#include "chart/LineColumns.h"
#include "chart/SymbolStamps.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace velmorant;

namespace {

// Every image here has this size, and each area starts at the origin, so a column index is also an
// x pixel.
const QSize Size(300, 200);

// White premultiplied ARGB; every count below compares against this, so "inked" means no longer
// white.
QImage blank()
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Pixels that differ at all.
int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

int inked(const QImage &image)
{
    return differing(image, blank());
}

// A line with several points a pixel, as a long series gives, from `left` to `right`.
QVector<QPointF> denseLine(double left, double right, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> row(-20, Size.height() + 20);
    QVector<QPointF> points;
    for (double x = left; x < right; x += 0.25)
        points.append(QPointF(x, row(random)));
    return points;
}

// Antialiasing is off so every pixel is plain black or white, as the columns paint them. A segment
// is dropped when either of its ends has a y that is not a number, which splits the line there.
QImage paintedByThePainter(const QVector<QPointF> &points, int width)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, width));
    QVector<QLineF> segments;
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (!std::isnan(points[i - 1].y()) && !std::isnan(points[i].y()))
            segments.append(QLineF(points[i - 1], points[i]));
    }
    painter.drawLines(segments);
    return image;
}

// Each non-empty stretch from LineColumns is painted black from top to bottom, in `width`
// neighbouring columns to the right of its own. The inner scope ends the painter before the image
// is returned.
QImage paintedByColumns(const QVector<QPointF> &points, int width)
{
    const QRect area(QPoint(), Size);
    QImage image = blank();
    {
        static const Stamp noSymbol;
        StampedPicture picture(area, noSymbol);
        const std::vector<ColumnStretch> columns =
            LineColumns(points, area.left(), area.width(), width);
        for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
            const ColumnStretch &stretch = columns[static_cast<std::size_t>(x)];
            for (int band = 0; !stretch.empty() && band < width; ++band)
                picture.paintColumn(x + band, stretch.top, stretch.bottom, qRgb(0, 0, 0));
        }
        QPainter painter(&image);
        picture.drawOn(&painter);
    }
    return image;
}

struct LineCase
{
    const char *name;
    double left;
    double right;
    int width;
};

// The cases beginning at -40 and ending at 340 put points left and right of the image, so the
// stretches must be cut to the area.
const LineCase LineCases[] = {
    {"thin, inside", 10, 290, 1},
    {"wide, inside", 10, 290, 2},
    {"thin, from beyond both edges", -40, 340, 1},
    {"wide, from beyond both edges", -40, 340, 2},
};

TEST(PixelColumnDrawing, DenseLinesLookAsThePainterDrawsThem)
{
    for (const LineCase &line : LineCases) {
        SCOPED_TRACE(line.name);
        const QVector<QPointF> points = denseLine(line.left, line.right, 7);
        const QImage expected = paintedByThePainter(points, line.width);
        const QImage columns = paintedByColumns(points, line.width);
        // More than a quarter of the 60000 pixels, that is 15000, must be inked, so an empty
        // picture cannot meet the one-percent bound below.
        ASSERT_GT(inked(expected), Size.width() * Size.height() / 4);
        // Within one percent of the line's pixels, at the stretches' ends.
        EXPECT_LE(differing(columns, expected), inked(expected) / 100);
    }
}

TEST(PixelColumnDrawing, AGapInTheLineStaysEmpty)
{
    QVector<QPointF> points = denseLine(10, 290, 3);
    // Points from x 100 to 149.75 lose their y; the last real point before the gap is at 99.75 and
    // the first after it is at 150.
    for (QPointF &point : points) {
        if (point.x() >= 100 && point.x() < 150)
            point.setY(std::nan(""));
    }
    const QImage columns = paintedByColumns(points, 1);
    // Nothing in the columns the gap spans, apart from its edges.
    for (int x = 102; x < 148; ++x) {
        for (int y = 0; y < Size.height(); ++y)
            ASSERT_EQ(columns.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    }
    EXPECT_LE(differing(columns, paintedByThePainter(points, 1)),
              inked(paintedByThePainter(points, 1)) / 100);
}

// The first picture paints a full-height column and one at the last x, and is destroyed without
// being drawn. Only the three pixels of the next picture may show: rows 10 to 12 count both ends,
// 12 - 10 + 1 = 3.
TEST(PixelColumnDrawing, APictureIsCleanForTheNextSeries)
{
    const QRect area(QPoint(), Size);
    const Stamp noSymbol;
    {
        StampedPicture picture(area, noSymbol);
        picture.paintColumn(5, 0, Size.height() - 1, qRgb(255, 0, 0));
        picture.paintColumn(Size.width() - 1, 50, 60, qRgb(0, 255, 0));
    }
    StampedPicture next(area, noSymbol);
    next.paintColumn(150, 10, 12, qRgb(0, 0, 255));
    QImage image = blank();
    {
        QPainter painter(&image);
        next.drawOn(&painter);
    }
    EXPECT_EQ(inked(image), 3);
    EXPECT_EQ(image.pixel(150, 11), qRgb(0, 0, 255));
}

// Columns blended in one go look as the painter's rectangles blended at once.
TEST(PixelColumnDrawing, SeeThroughColumnsLookAsThePaintersRectangles)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> row(-10, Size.height() + 10);
    std::vector<ColumnFill> columns;
    QVector<QRectF> rectangles;
    for (int x = 0; x < Size.width(); ++x) {
        const double a = row(random), b = row(random);
        // A rectangle from the smaller row, as tall as the gap; its column fill has rounded ends
        // with the bottom made inclusive. For a = 3.4 and b = 7.6 the fill is rows 3 to 8 - 1 = 7.
        rectangles.append(QRectF(x, qMin(a, b), 1, std::abs(a - b)));
        columns.push_back({x, static_cast<int>(std::lround(qMin(a, b))),
                           static_cast<int>(std::lround(qMax(a, b))) - 1});
    }
    const QRect area(QPoint(), Size);
    QImage expected = blank();
    {
        QPainter painter(&expected);
        // All rectangles go through one DrawBlended call at opacity 0.28, with no outline, in the
        // same colour the columns get.
        DrawBlended(painter, area, 0.28, [&](QPainter &shapes) {
            shapes.setPen(Qt::NoPen);
            shapes.setBrush(QColor(192, 128, 0));
            shapes.drawRects(rectangles);
        });
    }
    QImage blended = blank();
    {
        QPainter painter(&blended);
        DrawBlendedColumns(painter, area, 0.28, qRgb(192, 128, 0), columns);
    }
    ASSERT_GT(inked(expected), Size.width() * Size.height() / 4);
    // Exact equality of every pixel, with no tolerance.
    EXPECT_EQ(blended, expected);
}

} // namespace
