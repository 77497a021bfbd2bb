/*
 * Measures and places the chart's axis labels by hand from the QCustomPlot axes' current ticks and
 * texts. The shown value axes of all bands share one label column right of the plot, and their
 * titles stand turned beyond it. The step axes put their labels above or below. AxisLabelRoom
 * turns the same measures into plot margins, while PlaceAxisLabels builds the label boxes. It
 * collects titles first, then value labels, then step labels, and keeps a box only if it misses
 * every box kept before it.
 */
#include "chart/AxisLabels.h"

#include "chart/BandLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <qcustomplot.h>

namespace velmorant {

namespace {

// Where `axis` draws its line: the x of a vertical axis, the y of a horizontal one.
double axisLine(const QCPAxis &axis)
{
    const QRect rect = axis.axisRect()->rect();
    switch (axis.axisType()) {
    case QCPAxis::atRight:
        // QRect::right() is left + width − 1, so a rect from x 0, 500 wide, with offset 0 gives
        // 499.
        return rect.right() + axis.offset();
    case QCPAxis::atTop:
        return rect.top() - axis.offset();
    case QCPAxis::atBottom:
        return rect.bottom() + axis.offset();
    case QCPAxis::atLeft:
        break;
    }
    // Left axes, and any type not listed, end here.
    return rect.left() - axis.offset();
}

// Calls `visit(text, pixel)` for every tick label of `axis` that has a text.
template <typename Visit> void forEachTickLabel(const QCPAxis &axis, Visit visit)
{
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    // Stops at the shorter list, so a tick without a label text is never read.
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (!labels[i].isEmpty())
            visit(labels[i], axis.coordToPixel(ticks[i]));
    }
}

QSizeF textSize(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    // Width by horizontal advance, height by the font's full line height, whatever the text's own
    // glyphs.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

std::vector<const QCPAxis *> shownValueAxes(const BandAxes &axes)
{
    std::vector<const QCPAxis *> shown;
    for (const BandLayout &band : Bands) {
        // Visibility is checked per band, in the order of Bands.
        if (axes.value(band.band)->visible())
            shown.push_back(axes.value(band.band));
    }
    return shown;
}

// The value axes share one column of labels at the plot's right edge: its width.
double valueColumnWidth(const BandAxes &axes)
{
    double width = 0;
    for (const QCPAxis *axis : shownValueAxes(axes)) {
        const QFont font = axis->tickLabelFont();
        forEachTickLabel(*axis, [&](const QString &text, double) {
            // The widest label over all shown axes, so every band's column has the same width.
            width = std::max(width, textSize(font, text).width());
        });
    }
    return width;
}

// Where the value labels start, right of the value axes' line.
double valueColumnLeft(const QCPAxis &axis)
{
    // One past the line's pixel plus padding: a line at 499 with padding 5 starts labels at 505.
    return axisLine(axis) + 1 + axis.tickLabelPadding();
}

bool hasTitle(const QCPAxis &axis)
{
    return !axis.label().isEmpty();
}

int titleRoom(const BandAxes &axes)
{
    int room = 0;
    for (const QCPAxis *axis : shownValueAxes(axes)) {
        if (hasTitle(*axis))
            room = std::max(room, axis->labelPadding() +
                                      qCeil(QFontMetricsF(axis->labelFont()).height()));
    }
    return room;
}

int rowRoom(const QCPAxis *axis)
{
    if (!axis->visible())
        return 0;
    // Padding, the rounded-up line height and the line pixel: padding 3 and height 13.6 give 3 +
    // 14 + 1 = 18.
    return axis->tickLabelPadding() + qCeil(QFontMetricsF(axis->tickLabelFont()).height()) + 1;
}

void addTitle(std::vector<AxisLabel> &labels, Band band, const QCPAxis &axis, double columnWidth)
{
    const QSizeF size = textSize(axis.labelFont(), axis.label());
    const QRect area = axis.axisRect()->rect();
    // Past the widest shared column, whatever this axis's own labels measure.
    const double left = valueColumnLeft(axis) + columnWidth + axis.labelPadding();
    // Turned a quarter to the right: as wide as a line, as tall as the text is long.
    const QRectF box(left, area.center().y() + 0.5 - size.width() / 2, size.height(), size.width());
    labels.push_back({AxisLabel::Place::Title, band, axis.label(), box, axis.labelFont(),
                      axis.labelColor(), true});
}

void addValueLabels(std::vector<AxisLabel> &labels, Band band, const QCPAxis &axis)
{
    const QFont font = axis.tickLabelFont();
    const double left = valueColumnLeft(axis);
    forEachTickLabel(axis, [&](const QString &text, double pixel) {
        const QSizeF size = textSize(font, text);
        // Centred vertically on the tick's pixel.
        labels.push_back({AxisLabel::Place::ValueAxis, band, text,
                          QRectF(QPointF(left, pixel - size.height() / 2), size), font,
                          axis.tickLabelColor()});
    });
}

void addStepLabels(std::vector<AxisLabel> &labels, const QCPAxis &axis)
{
    const QFont font = axis.tickLabelFont();
    const bool above = axis.axisType() == QCPAxis::atTop;
    const double line = axisLine(axis);
    forEachTickLabel(axis, [&](const QString &text, double pixel) {
        const QSizeF size = textSize(font, text);
        // Above the line, the box ends one padding short of it; below, it starts one pixel past
        // the line plus the padding.
        const double top = above ? line - axis.tickLabelPadding() - size.height()
                                 : line + 1 + axis.tickLabelPadding();
        labels.push_back({above ? AxisLabel::Place::TopAxis : AxisLabel::Place::BottomAxis,
                          Band::Price, text, QRectF(QPointF(pixel - size.width() / 2, top), size),
                          font, axis.tickLabelColor()});
    });
}

} // namespace

QMargins AxisLabelRoom(const BandAxes &axes)
{
    // The value axes' line, the labels' column and the titles, with a little air before
    // the edge.
    constexpr int Air = 2;
    int right = 0;
    const std::vector<const QCPAxis *> values = shownValueAxes(axes);
    if (!values.empty()) {
        // The first shown axis's padding stands for all of them; the titles' room is added even
        // when only one axis has a title.
        right = 1 + values.front()->tickLabelPadding() + qCeil(valueColumnWidth(axes)) +
                titleRoom(axes) + Air;
    }
    // No room on the left: no labels are placed there.
    return QMargins(0, rowRoom(axes.top), right, rowRoom(axes.bottom()));
}

std::vector<AxisLabel> PlaceAxisLabels(const BandAxes &axes)
{
    std::vector<AxisLabel> candidates;
    const double column = valueColumnWidth(axes);
    for (const BandLayout &band : Bands) {
        const QCPAxis &axis = *axes.value(band.band);
        if (axis.visible() && hasTitle(axis))
            addTitle(candidates, band.band, axis, column);
    }
    // Only these three bands get value labels, in this order, so Levels wins an overlap against
    // CheckLine and Price.
    for (Band band : {Band::Levels, Band::CheckLine, Band::Price}) {
        if (axes.value(band)->visible())
            addValueLabels(candidates, band, *axes.value(band));
    }
    for (const QCPAxis *axis : {axes.top, axes.bottom()}) {
        if (axis->visible())
            addStepLabels(candidates, *axis);
    }

    std::vector<AxisLabel> kept;
    for (AxisLabel &label : candidates) {
        // Greedy in candidate order: titles come first and so survive any clash with later value
        // or step labels.
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const AxisLabel &other) {
            return other.box.intersects(label.box);
        });
        if (!overlaps)
            kept.push_back(std::move(label));
    }
    return kept;
}

} // namespace velmorant
