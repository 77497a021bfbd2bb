// Long lines drawn at the cost of their pixels: the points QCustomPlot's adaptive sampling
// keeps, found a pixel at a time, and a line drawn as its separate segments. Templates on the
// axis and point types, so that QCustomPlot's header stays with the chart's sources.
#pragma once

#include "chart/PixelColumns.h"
#include "chart/PlottableColumns.h"
#include "chart/RangeExtremes.h"

#include <QLineF>
#include <QPainter>
#include <QVector>
#include <cmath>
#include <limits>

namespace velmorant {

// The points of the line through the points [first, last) (keys that only grow) that
// QCustomPlot's adaptive sampling draws: where they average two or more a pixel, each pixel's
// first point, lowest and highest value, and last point as the sampling places them, found a
// pixel at a time by bisection, so the same line costs the pixels instead of the points.
// `valuesOf(first, last)` gives the extremes of the values of [first, last).
template <class Point, class Axis, class KeyOf, class ValueOf, class ValuesOf>
QVector<Point> sampledLine(const Axis &keyAxis, qsizetype first, qsizetype last, KeyOf key,
                           ValueOf value, ValuesOf valuesOf)
{
    QVector<Point> line;
    if (first >= last)
        return line;
    const double keyPixelSpan =
        qAbs(keyAxis.coordToPixel(key(first)) - keyAxis.coordToPixel(key(last - 1)));
    qsizetype maxCount = std::numeric_limits<int>::max();
    if (2 * keyPixelSpan + 2 < static_cast<double>(std::numeric_limits<int>::max()))
        maxCount = static_cast<int>(2 * keyPixelSpan + 2);
    if (last - first < maxCount) {
        for (qsizetype i = first; i < last; ++i)
            line.append(Point(key(i), value(i)));
        return line;
    }
    const auto startOf = [&](double k) {
        return keyAxis.pixelToCoord(static_cast<int>(keyAxis.coordToPixel(k)));
    };
    double start = startOf(key(first));
    double lastEnd = start;
    const double epsilon = qAbs(start - keyAxis.pixelToCoord(keyAxis.coordToPixel(start) + 1.0));
    const auto guess = evenKeyGuess(first, last, key);
    qsizetype at = first;
    while (at < last) {
        // The interval: the points whose keys lie below start + epsilon.
        const double limit = start + epsilon;
        const qsizetype beyond =
            RunEnd(at, last, guess(limit), [&](qsizetype i) { return key(i) < limit; });
        if (beyond - at >= 2) {
            const RangeExtremes::Span span = valuesOf(at, beyond);
            if (lastEnd < start - epsilon)
                line.append(Point(start + epsilon * 0.2, value(at)));
            line.append(Point(start + epsilon * 0.25, span.low));
            line.append(Point(start + epsilon * 0.75, span.high));
            if (beyond < last && key(beyond) > start + epsilon * 2)
                line.append(Point(start + epsilon * 0.8, value(beyond - 1)));
        } else {
            line.append(Point(key(at), value(at)));
        }
        if (beyond < last) {
            lastEnd = key(beyond - 1);
            start = startOf(key(beyond));
        }
        at = beyond;
    }
    return line;
}

// A line drawn as its separate segments in one call, as QCustomPlot draws lines on screen:
// this painter strokes a long zigzag polyline wider than a pixel as one shape, at great
// cost, which QCustomPlot would do when drawing into a picture.
inline void drawSegments(QPainter *painter, const QVector<QPointF> &points)
{
    QVector<QLineF> segments;
    segments.reserve(points.size());
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF &from = points[i - 1];
        const QPointF &to = points[i];
        if (!qIsNaN(from.x()) && !qIsNaN(from.y()) && !qIsNaN(to.x()) && !qIsNaN(to.y()))
            segments.append(QLineF(from, to));
    }
    painter->drawLines(segments);
}

} // namespace velmorant
