#pragma once

#include "replay/StepBackChart.h"

#include <array>
#include <vector>

namespace velmorant {

// A chart without a window that keeps everything the replay puts on it: every candle and
// point with its label, for tests and benchmarks to read back.
class RecordingChart final : public StepBackChart
{
public:
    struct Point
    {
        double x = 0;
        double y = 0;
        QString label;
        friend bool operator==(const Point &, const Point &) = default;
    };
    struct Candle
    {
        double x = 0;
        double open = 0;
        double high = 0;
        double low = 0;
        double close = 0;
        QString label;
        friend bool operator==(const Candle &, const Candle &) = default;
    };

    QString titleText() const override { return m_title; }
    void setTitleText(const QString &text) override { m_title = text; }
    void setTitleVisible(bool visible) override { m_titleVisible = visible; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void clearSeries(Series series) override;
    void addCandle(double open, double high, double low, double close,
                   const QString &label) override;
    qsizetype pointCount(Series series) const override;
    // Throws std::out_of_range for a point that is not there.
    void setPointLabel(Series series, qsizetype index, const QString &label) override;
    // Throws std::invalid_argument for Series13, which takes candles only.
    void addPoint(Series series, double x, double y, const QString &label) override;
    using Chart::addPoint;
    void truncateToSteps(qsizetype steps) override;

    bool titleVisible() const { return m_titleVisible; }
    bool enabled() const { return m_enabled; }

    const std::vector<Candle> &candles() const { return m_candles; }
    const std::vector<Point> &points(Series series) const { return m_points[LayoutIndex(series)]; }
    // The last one added since the series was cleared, or null.
    const Candle *lastCandle() const { return m_candles.empty() ? nullptr : &m_candles.back(); }
    const Point *lastPoint(Series series) const
    {
        const std::vector<Point> &points = m_points[LayoutIndex(series)];
        return points.empty() ? nullptr : &points.back();
    }

private:
    QString m_title;
    bool m_titleVisible = false;
    bool m_enabled = true;
    std::vector<Candle> m_candles;
    std::array<std::vector<Point>, SeriesLayout.size()> m_points; // by row of the series table
};

} // namespace velmorant
