#include "chart/ChartLayers.h"

#include "chart/AxisLabels.h"
#include "chart/BandLayout.h"
#include "chart/BlendedDrawing.h"
#include "chart/ChartSeries.h"
#include "chart/ChartStyle.h"
#include "chart/PixelColumns.h"
#include "chart/SeriesBand.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The title at the panel's top left corner, over the margin, taking no room of its own.
class TitleLayer final : public QCPLayerable
{
public:
    TitleLayer(QCustomPlot *plot, const ChartTitle &title)
        : QCPLayerable(plot, u"overlay"_s), m_title(title)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, true, QCP::aeOther);
    }
    void draw(QCPPainter *painter) override
    {
        if (!m_title.visible || m_title.text.isEmpty())
            return;
        painter->setFont(m_title.font);
        painter->setPen(Qt::black);
        const QRect area = mParentPlot->viewport();
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_title.text);
    }

private:
    const ChartTitle &m_title;
};

// The back wall: one gradient behind all the bands, from the top axis to the bottom one.
class BackWallLayer final : public QCPLayerable
{
public:
    BackWallLayer(QCustomPlot *plot, const BandAxes &axes)
        : QCPLayerable(plot, u"background"_s), m_axes(axes)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeOther);
    }
    void draw(QCPPainter *painter) override
    {
        const QRect area = PlotArea(m_axes);
        QLinearGradient wall(0, area.bottom(), 0, area.top());
        wall.setColorAt(0, chartstyle::WallBottom);
        wall.setColorAt(1, chartstyle::WallTop);
        painter->fillRect(area, wall);
    }

private:
    const BandAxes &m_axes;
};

// The panel's border.
class BorderLayer final : public QCPLayerable
{
public:
    explicit BorderLayer(QCustomPlot *plot) : QCPLayerable(plot, u"background"_s) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeOther);
    }
    void draw(QCPPainter *painter) override
    {
        painter->setPen(QPen(Qt::black, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(mParentPlot->viewport()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// Every other interval between the left axis' ticks filled, across the band the axis
// stands in, starting with the first.
class GridBandLayer final : public QCPLayerable
{
public:
    GridBandLayer(QCustomPlot *plot, QCPAxis *axis)
        : QCPLayerable(plot, u"gridband"_s), m_axis(axis)
    {
    }

protected:
    QRect clipRect() const override { return m_axis->axisRect()->rect(); }
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeGrid);
    }
    void draw(QCPPainter *painter) override
    {
        const QVector<double> ticks = m_axis->tickVector();
        const QRect area = m_axis->axisRect()->rect();
        painter->setPen(Qt::NoPen);
        painter->setBrush(chartstyle::GridBand);
        // Within the axis' span: its range's upper end maps a pixel above the area.
        const auto pixel = [&](double tick) {
            return qBound<double>(area.top(), m_axis->coordToPixel(tick), area.bottom() + 1);
        };
        for (qsizetype i = 0; i + 1 < ticks.size(); i += 2) {
            const double a = pixel(ticks[i]);
            const double b = pixel(ticks[i + 1]);
            painter->drawRect(QRectF(area.left(), qMin(a, b), area.width(), std::abs(b - a)));
        }
    }

private:
    QCPAxis *m_axis;
};

QPointF pixelOf(const ChartSeries &series, const BandAxes &axes, Series which, qsizetype index)
{
    const SeriesSpec &spec = SpecOf(which);
    double x = 0, y = 0;
    series.pointAt(which, index, x, y);
    return {axes.keyAxisOf(spec)->coordToPixel(x), axes.valueAxisOf(spec)->coordToPixel(y)};
}

// The indices of `which` that its X axis shows, one more on either side.
std::pair<qsizetype, qsizetype> shownIndices(const ChartSeries &series, const BandAxes &axes,
                                             Series which)
{
    const QCPRange range = axes.keyAxisOf(SpecOf(which))->range();
    const auto [first, last] = series.indexRange(which, range.lower, range.upper);
    return {qMax<qsizetype>(0, first - 1), qMin(series.count(which), last + 1)};
}

// The first point of `which` among [from, last) whose pixel lies right of `x`, for X that
// only grows.
qsizetype firstRightOf(const ChartSeries &series, const BandAxes &axes, Series which,
                       qsizetype from, qsizetype last, double x)
{
    while (from < last) {
        const qsizetype middle = from + (last - from) / 2;
        if (pixelOf(series, axes, which, middle).x() <= x)
            from = middle + 1;
        else
            last = middle;
    }
    return from;
}

// A column of this many points or fewer is filled point by point: that costs no more than a
// column and draws exactly what they fill.
constexpr qsizetype FewColumnPoints = 8;

// The filled stretches of the band's pixel columns, column after column: where several
// points of a column fill, the stretches that touch are one line.
class ColumnSpans
{
public:
    // Point `index` in `column`, if Series20 lies below Series14 there.
    void add(const ChartSeries &series, const QCPAxis &valueAxis, int column, qsizetype index)
    {
        double x = 0, below = 0, above = 0;
        series.pointAt(Series::Series20, index, x, below);
        series.pointAt(Series::Series14, index, x, above);
        if (below < above)
            add(column, valueAxis.coordToPixel(above), valueAxis.coordToPixel(below));
    }

    void add(int column, double top, double bottom)
    {
        if (column != m_column) {
            flush();
            m_column = column;
        }
        m_spans.emplace_back(top, bottom);
    }

    const QVector<QLineF> &lines()
    {
        flush();
        return m_lines;
    }

private:
    void flush()
    {
        std::sort(m_spans.begin(), m_spans.end());
        for (std::size_t i = 0; i < m_spans.size();) {
            double top = m_spans[i].first, bottom = m_spans[i].second;
            for (++i; i < m_spans.size() && m_spans[i].first <= bottom + 1; ++i)
                bottom = qMax(bottom, m_spans[i].second);
            m_lines.append(QLineF(m_column + 0.5, top, m_column + 0.5, bottom));
        }
        m_spans.clear();
    }

    int m_column = std::numeric_limits<int>::min();
    std::vector<std::pair<double, double>> m_spans;
    QVector<QLineF> m_lines;
};

// Series14's labels, drawn as SymbolMarks places them.
class SymbolMarksLayer final : public QCPLayerable
{
public:
    SymbolMarksLayer(QCustomPlot *plot, const BandAxes &axes, const ChartSeries &series)
        : QCPLayerable(plot, u"marks"_s), m_axes(axes), m_series(series)
    {
    }

protected:
    QRect clipRect() const override { return SymbolMarks::area(m_axes); }
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, true, QCP::aeOther);
    }
    void draw(QCPPainter *painter) override
    {
        painter->setFont(m_marks.font());
        painter->setPen(Qt::black);
        for (const ShownMark &mark : m_marks.place(m_series, m_axes))
            painter->drawText(mark.box, Qt::AlignCenter | Qt::TextSingleLine, mark.text);
    }

private:
    const BandAxes &m_axes;
    const ChartSeries &m_series;
    SymbolMarks m_marks;
};

// The value axes' grid lines, across the whole plot width (the steps take only part of
// it), each band's in its own pen.
class GridLinesLayer final : public QCPLayerable
{
public:
    GridLinesLayer(QCustomPlot *plot, const BandAxes &axes)
        : QCPLayerable(plot, u"grid"_s), m_axes(axes)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeGrid);
    }
    void draw(QCPPainter *painter) override
    {
        const QRect plot = PlotArea(m_axes);
        for (const BandLayout &band : Bands) {
            const QCPAxis *axis = m_axes.value(band.band);
            const QRect area = axis->axisRect()->rect();
            painter->setPen(GridPen(band.band));
            for (const double tick : axis->tickVector()) {
                const double y = axis->coordToPixel(tick);
                if (y >= area.top() && y <= area.bottom())
                    painter->drawLine(QLineF(plot.left(), y, plot.right(), y));
            }
        }
    }

private:
    const BandAxes &m_axes;
};

// The axes' tick labels and titles, as AxisLabels places them.
class AxisLabelsLayer final : public QCPLayerable
{
public:
    AxisLabelsLayer(QCustomPlot *plot, const BandAxes &axes)
        : QCPLayerable(plot, u"axes"_s), m_axes(axes)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeAxes);
    }
    void draw(QCPPainter *painter) override
    {
        for (const AxisLabel &label : PlaceAxisLabels(m_axes)) {
            painter->setFont(label.font);
            painter->setPen(label.colour);
            if (!label.vertical) {
                painter->drawText(label.box, Qt::AlignCenter | Qt::TextSingleLine, label.text);
                continue;
            }
            painter->save();
            painter->translate(label.box.center());
            painter->rotate(90);
            const QRectF turned(-label.box.height() / 2, -label.box.width() / 2, label.box.height(),
                                label.box.width());
            painter->drawText(turned, Qt::AlignCenter | Qt::TextSingleLine, label.text);
            painter->restore();
        }
    }

private:
    const BandAxes &m_axes;
};

// The band between Series20 and Series14 where Series20 lies below, point index by point
// index, from crossing to crossing: half transparent, gradient, no outline.
class SeriesBandLayer final : public QCPLayerable
{
public:
    SeriesBandLayer(QCustomPlot *plot, const BandAxes &axes, const ChartSeries &series)
        : QCPLayerable(plot, u"bandfill"_s), m_axes(axes), m_series(series)
    {
    }

protected:
    QRect clipRect() const override { return m_axes.rect(Band::CheckLine)->rect(); }
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, true, QCP::aeFills);
    }
    void draw(QCPPainter *painter) override
    {
        constexpr Series lower = Series::Series20;
        constexpr Series upper = Series::Series14;
        // The band lies between the two lines: with either hidden it is not drawn.
        if (!m_series.shown(lower) || !m_series.shown(upper))
            return;
        const auto [lowFirst, lowLast] = shownIndices(m_series, m_axes, lower);
        const auto [upFirst, upLast] = shownIndices(m_series, m_axes, upper);
        const qsizetype first = qMin(lowFirst, upFirst);
        const qsizetype last =
            qMin(qMax(lowLast, upLast), qMin(m_series.count(lower), m_series.count(upper)));
        if (last - first < 1)
            return;
        const QRect area = clipRect();
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, chartstyle::BandTop);
        gradient.setColorAt(1, chartstyle::BandBottom);
        if (last - first > area.width()) {
            if (m_series.drawsByColumns() && m_series.keysAscending(lower) &&
                !m_axes.keyAxisOf(SpecOf(lower))->rangeReversed())
                drawByColumns(painter, first, last, gradient);
            else
                drawDense(painter, first, last, gradient);
            return;
        }
        std::vector<double> firstValues, secondValues;
        for (qsizetype i = first; i < last; ++i) {
            double x = 0, y = 0;
            m_series.pointAt(lower, i, x, y);
            firstValues.push_back(y);
            m_series.pointAt(upper, i, x, y);
            secondValues.push_back(y);
        }
        std::vector<QPolygonF> polygons;
        for (const auto &stretch :
             LowerBandStretches(firstValues, secondValues, 0, last - first - 1)) {
            QPolygonF polygon;
            for (const BandStation &station : stretch)
                polygon << along(lower, first, station.index);
            for (auto it = stretch.rbegin(); it != stretch.rend(); ++it)
                polygon << along(upper, first, it->index);
            polygons.push_back(std::move(polygon));
        }
        if (polygons.empty())
            return;
        // The stretches never overlap: painted opaque, blended once.
        DrawBlended(*painter, area, chartstyle::BandOpacity, [&](QPainter &shapes) {
            shapes.setPen(Qt::NoPen);
            shapes.setBrush(gradient);
            for (const QPolygonF &polygon : polygons)
                shapes.drawPolygon(polygon);
        });
    }

private:
    // More points than pixel columns, taken a column at a time: a column of a few points as
    // below, one of many from the highest Series14 to the lowest Series20 value of its points
    // where Series20 lies below.
    void drawByColumns(QCPPainter *painter, qsizetype first, qsizetype last,
                       const QLinearGradient &gradient)
    {
        const QCPAxis *keyAxis = m_axes.keyAxisOf(SpecOf(Series::Series20));
        const QCPAxis *valueAxis = m_axes.value(Band::CheckLine);
        const auto columnOf = [&](qsizetype i) {
            double x = 0, y = 0;
            m_series.pointAt(Series::Series20, i, x, y);
            return static_cast<int>(std::floor(keyAxis->coordToPixel(x)));
        };
        ColumnSpans spans;
        // The run ends about where the keys pass the column's right edge: guessed as if they
        // were evenly spaced, as steps are.
        double firstX = 0, lastX = 0, y = 0;
        m_series.pointAt(Series::Series20, first, firstX, y);
        m_series.pointAt(Series::Series20, last - 1, lastX, y);
        const double spacing = last - first > 1 ? (lastX - firstX) / double(last - 1 - first) : 0;
        const auto endGuess = [&](qsizetype at, int column) -> qsizetype {
            const double steps = std::ceil((keyAxis->pixelToCoord(column + 1) - firstX) / spacing);
            if (!(spacing > 0) || !(steps < 1e15))
                return at + 1;
            return first + static_cast<qsizetype>(qMax(0.0, steps));
        };
        for (const ColumnRun &run : ColumnRuns(first, last, columnOf, endGuess)) {
            if (run.last - run.first <= FewColumnPoints) {
                for (qsizetype i = run.first; i < run.last; ++i)
                    spans.add(m_series, *valueAxis, run.column, i);
                continue;
            }
            const RangeExtremes::Span span = m_series.lowerBandExtremes(run.first, run.last);
            if (span.hasLow())
                spans.add(run.column, valueAxis->coordToPixel(span.high),
                          valueAxis->coordToPixel(span.low));
        }
        drawLines(painter, spans.lines(), gradient);
    }

    // More points than pixel columns: each column filled where any of its points has
    // Series20 below Series14, between the two values (the crossings between points lie
    // inside the column).
    void drawDense(QCPPainter *painter, qsizetype first, qsizetype last,
                   const QLinearGradient &gradient)
    {
        const QCPAxis *keyAxis = m_axes.keyAxisOf(SpecOf(Series::Series20));
        const QCPAxis *valueAxis = m_axes.value(Band::CheckLine);
        ColumnSpans spans;
        for (qsizetype i = first; i < last; ++i) {
            double x = 0, y = 0;
            m_series.pointAt(Series::Series20, i, x, y);
            spans.add(m_series, *valueAxis, static_cast<int>(std::floor(keyAxis->coordToPixel(x))),
                      i);
        }
        drawLines(painter, spans.lines(), gradient);
    }

    void drawLines(QCPPainter *painter, const QVector<QLineF> &lines,
                   const QLinearGradient &gradient)
    {
        DrawBlended(*painter, clipRect(), chartstyle::BandOpacity, [&](QPainter &shapes) {
            shapes.setRenderHint(QPainter::Antialiasing, false);
            shapes.setPen(QPen(QBrush(gradient), 1));
            shapes.drawLines(lines);
        });
    }

    // The pixel on the line of `which` at fractional point index `offset + at`.
    QPointF along(Series which, qsizetype offset, double at) const
    {
        const auto index = static_cast<qsizetype>(std::floor(at));
        const double fraction = at - static_cast<double>(index);
        const QPointF from = pixelOf(m_series, m_axes, which, offset + index);
        if (fraction <= 0)
            return from;
        const QPointF to = pixelOf(m_series, m_axes, which, offset + index + 1);
        return from + (to - from) * fraction;
    }

    const BandAxes &m_axes;
    const ChartSeries &m_series;
};

} // namespace

void AddChartLayers(QCustomPlot &plot, const BandAxes &axes, const ChartSeries &series,
                    const ChartTitle &title)
{
    plot.addLayer(u"gridband"_s, plot.layer(u"grid"_s), QCustomPlot::limBelow);
    plot.addLayer(u"bandfill"_s, plot.layer(u"grid"_s), QCustomPlot::limAbove);
    plot.addLayer(u"marks"_s, plot.layer(u"main"_s), QCustomPlot::limAbove);
    new BackWallLayer(&plot, axes);
    new GridBandLayer(&plot, axes.left);
    new GridLinesLayer(&plot, axes);
    new AxisLabelsLayer(&plot, axes);
    new SeriesBandLayer(&plot, axes, series);
    new SymbolMarksLayer(&plot, axes, series);
    new TitleLayer(&plot, title);
    new BorderLayer(&plot);
}

SymbolMarks::SymbolMarks() : m_font(chartstyle::tahoma(chartstyle::MarkPixels)), m_metrics(m_font)
{
}

QRect SymbolMarks::area(const BandAxes &axes)
{
    return PlotArea(axes);
}

std::vector<ShownMark> SymbolMarks::place(const ChartSeries &series, const BandAxes &axes)
{
    constexpr Series marked = Series::Series14;
    if (!series.shown(marked))
        return {}; // the labels are the hidden line's marks
    const auto [first, last] = shownIndices(series, axes, marked);
    const QRect shown = area(axes);
    std::vector<ShownMark> marks;
    // Where the labels kept so far end on the right: a label that would start before it
    // overlaps one of them, or stands above or below one, which on a long stock whose
    // line jumps would fill the band with text.
    double keptRight = -std::numeric_limits<double>::infinity();
    // Along X that only grows, the next label that can be kept is found by bisection: the
    // labels in between would all start before the end of the last one kept.
    const bool leap = series.drawsByColumns() && series.keysAscending(marked) &&
                      !axes.keyAxisOf(SpecOf(marked))->rangeReversed();
    for (qsizetype i = first; i < last; ++i) {
        if (leap) {
            i = series.nextLabelled(marked, i);
            if (i < 0 || i >= last)
                break;
        }
        const QString label = series.label(marked, i);
        if (label.isEmpty())
            continue;
        const QPointF at = pixelOf(series, axes, marked, i);
        if (at.x() <= keptRight)
            continue; // its box, centred here, starts before that end
        const double width = widthOf(label);
        const QRectF box(at.x() - width / 2, at.y() - 3 - m_metrics.height(), width,
                         m_metrics.height());
        if (box.left() < keptRight || !shown.intersects(box.toAlignedRect()))
            continue;
        marks.push_back({i, label, box});
        keptRight = box.right();
        if (leap) {
            // The first point right of that end; the loop's step is taken back.
            i = firstRightOf(series, axes, marked, i + 1, last, keptRight) - 1;
        }
    }
    return marks;
}

double SymbolMarks::widthOf(const QString &label)
{
    if (m_widths.size() > 4096)
        m_widths.clear();
    auto found = m_widths.constFind(label);
    if (found == m_widths.constEnd())
        found = m_widths.insert(label, m_metrics.horizontalAdvance(label));
    return *found;
}

} // namespace velmorant
