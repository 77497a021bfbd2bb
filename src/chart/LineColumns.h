// A line whose X only grows, as the rows it passes in each pixel column: drawn without
// antialiasing, such a line leaves in every column one unbroken stretch, so a dense line costs
// its columns instead of its segments and the pixels each segment crosses.
#pragma once

#include <QPointF>
#include <QVector>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace velmorant {

struct ColumnStretch
{
    int top = INT_MAX;
    int bottom = INT_MIN;
    bool empty() const { return top > bottom; }
};

// The stretch of the line through `points` (painter pixels, X never falling) in each of the
// `count` columns from `left`, for a pen `penWidth` pixels wide, which covers that many
// columns centred on the line, as the painter's wide lines do.
inline std::vector<ColumnStretch> LineColumns(const QVector<QPointF> &points, int left, int count,
                                              int penWidth)
{
    std::vector<ColumnStretch> columns(static_cast<std::size_t>(qMax(0, count)));
    // A wide pen's first column lies half its width left of the line.
    const double shift = left + (penWidth - 1) / 2.0;
    const auto take = [&](int column, double y0, double y1) {
        if (column < 0 || column >= count || std::isnan(y0) || std::isnan(y1))
            return;
        ColumnStretch &stretch = columns[static_cast<std::size_t>(column)];
        // Clamped far outside any picture, so that a point off in the distance does not
        // overflow a row number. A thin line takes the rows its Y falls in; a wide one the rows
        // whose centres lie within half its width, its ends squared off as the pen's are.
        const double top = std::clamp(qMin(y0, y1), -1e6, 1e6);
        const double bottom = std::clamp(qMax(y0, y1), -1e6, 1e6);
        const double half = penWidth / 2.0;
        stretch.top =
            qMin(stretch.top,
                 static_cast<int>(penWidth == 1 ? std::floor(top) : std::ceil(top - half - 0.5)));
        stretch.bottom =
            qMax(stretch.bottom, static_cast<int>(penWidth == 1 ? std::floor(bottom)
                                                                : std::floor(bottom + half - 0.5)));
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        QPointF from = points[i - 1];
        QPointF to = points[i];
        if (std::isnan(from.x()) || std::isnan(to.x()))
            continue;
        if (to.x() < from.x())
            std::swap(from, to);
        const double x0 = qBound(-1e6, from.x() - shift, 1e6);
        const double x1 = qBound(-1e6, to.x() - shift, 1e6);
        const int start = static_cast<int>(std::floor(x0));
        const int end = static_cast<int>(std::floor(x1));
        const auto yAt = [&](double x) {
            return x1 == x0 ? from.y() : from.y() + (to.y() - from.y()) * (x - x0) / (x1 - x0);
        };
        // The part of the segment in each column it crosses.
        for (int column = qMax(start, -1); column <= qMin(end, count); ++column) {
            const double y0 = column == start ? from.y() : yAt(column);
            const double y1 = column == end ? to.y() : yAt(column + 1);
            take(column, y0, y1);
        }
    }
    return columns;
}

} // namespace velmorant
