// Shared helpers of the chart tests: plotted lines built by hand, and reading the real
// QCustomPlot back.
#pragma once

#include "chart/ChartView.h"
#include "logrecords/LineValues.h"
#include "replay/PlotLine.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>
#include <qcustomplot.h>
#include <vector>

namespace velmorant::testing {

// A line at `time` with current price `price`, no candle field and nothing else.
inline LineValues lineAt(QTime time, qint64 price)
{
    LineValues values;
    values.hh = time.toString(QStringLiteral("HH"));
    values.mm = time.toString(QStringLiteral("mm"));
    values.ss = time.toString(QStringLiteral("ss"));
    values.logtime = values.hh + u':' + values.mm + u':' + values.ss;
    values.real_now = price;
    return values;
}

// Line k of a made-up stock: every plotted field set, each to its own value, and a
// resistance only on every third line.
inline LineValues madeUpLine(int k)
{
    LineValues values = lineAt(QTime(9, 0).addSecs(k), 1000 + 7 * (k % 5));
    values.m1 = 990 + k;
    values.m2 = 995 + k;
    values.s1 = 1000 + k + (k % 2 ? 3 : -3);
    values.s2 = 1010 + k;
    values.middlevalue = k % 3 == 0 ? 1005.5f + static_cast<float>(k) : 0;
    values.ja1 = 0.1f * static_cast<float>(k % 7) - 0.3f;
    values.da1 = 0.4f - 0.1f * static_cast<float>(k % 5);
    values.simboljang = k % 2 ? QString() : QStringLiteral("d킹%1").arg(k);
    float level = 0.5f + static_cast<float>(k % 4);
    for (const SeriesSpec *spec : PlottedValueSeries) {
        if (spec->band == Band::Levels) {
            values.*spec->value = level;
            level += 0.5f;
        }
    }
    return values;
}

inline void plotMadeUpLines(Chart &chart, int count)
{
    for (int k = 0; k < count; ++k)
        PlotLine(madeUpLine(k), chart, NumberFormat{});
}

// A chart widget of a fixed size, laid out and drawn once.
inline std::unique_ptr<ChartView> shownChart(QSize size = {1200, 700})
{
    auto chart = std::make_unique<ChartView>();
    chart->resize(size);
    chart->show();
    chart->replotNow();
    return chart;
}

struct PlotPoint
{
    double x;
    double y;
};

// The points of a plottable as the real plot holds them, in the order added (for the
// candles: the close).
inline std::vector<PlotPoint> pointsOf(const ChartView &chart, Series series)
{
    std::vector<PlotPoint> points;
    QCPAbstractPlottable *plottable = chart.plottable(series);
    if (auto *graph = qobject_cast<QCPGraph *>(plottable)) {
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            points.push_back({it->key, it->value});
    } else if (auto *curve = qobject_cast<QCPCurve *>(plottable)) {
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            points.push_back({it->key, it->value});
    } else if (auto *bars = qobject_cast<QCPBars *>(plottable)) {
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            points.push_back({it->key, it->value});
    } else if (auto *candles = qobject_cast<QCPFinancial *>(plottable)) {
        for (auto it = candles->data()->constBegin(); it != candles->data()->constEnd(); ++it)
            points.push_back({it->key, it->close});
    }
    return points;
}

inline void mouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A drag with the button held, in four moves.
inline void drag(QWidget *widget, QPoint from, QPoint to, Qt::MouseButton button)
{
    mouse(widget, QEvent::MouseButtonPress, from, button, button);
    for (int step = 1; step <= 4; ++step)
        mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, button);
    mouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

inline QCPAxisRect *rectOf(const ChartView &chart, Band band)
{
    // The area of the band's series.
    for (const SeriesSpec &spec : SeriesLayout) {
        if (spec.band == band)
            return chart.plottable(spec.series)->valueAxis()->axisRect();
    }
    return nullptr;
}

} // namespace velmorant::testing
