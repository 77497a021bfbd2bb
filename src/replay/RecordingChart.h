#pragma once

#include "replay/Chart.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmorant {

// A chart without a window: it records what the replay puts on it, for tests and
// the command-line tools. It keeps every point, or, for long headless runs, only
// each series' last point (the counts stay exact either way).
class RecordingChart final : public Chart
{
public:
    enum class Retention { AllPoints, LastPointOnly };

    struct Point
    {
        double x = 0;
        double y = 0;
        QString label;
    };
    struct Candle
    {
        double x = 0;
        QTime time;
        double open = 0;
        double high = 0;
        double low = 0;
        double close = 0;
        QString label;
    };

    explicit RecordingChart(Retention retention = Retention::AllPoints);

    QString titleText() const override { return m_title; }
    void setTitleText(const QString &text) override { m_title = text; }
    void setTitleVisible(bool visible) override { m_titleVisible = visible; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void clearSeries(Series series) override;
    void addCandle(QTime time, double open, double high, double low, double close) override;
    qsizetype pointCount(Series series) const override;
    // Throws std::out_of_range for a point that is not there (or no longer kept).
    void setPointLabel(Series series, qsizetype index, const QString &label) override;
    // Throws std::invalid_argument for Series13, which takes candles only.
    void addPoint(Series series, double x, double y, const QString &label) override;
    using Chart::addPoint;

    bool titleVisible() const { return m_titleVisible; }
    bool enabled() const { return m_enabled; }

    // The kept candles and points (all of them with Retention::AllPoints).
    const std::vector<Candle> &candles() const;
    const std::vector<Point> &points(Series series) const { return m_points[slot(series)].kept; }
    // The last one added since the series was cleared, or null.
    const Candle *lastCandle() const;
    const Point *lastPoint(Series series) const
    {
        const std::vector<Point> &kept = m_points[slot(series)].kept;
        return kept.empty() ? nullptr : &kept.back();
    }

private:
    template <typename Item> struct Track
    {
        qsizetype count = 0; // added since the last clear
        std::vector<Item> kept;
    };

    // The row of the series table that holds the series (throws for no series).
    std::size_t slot(Series series) const
    {
        const auto number = static_cast<std::size_t>(series);
        if (number < m_rowOf.size() && m_rowOf[number] != NoRow)
            return m_rowOf[number];
        return LayoutIndex(series); // throws: no such series
    }
    template <typename Item> Item *find(Track<Item> &track, qsizetype index);
    void writePendingLabel() const;

    static constexpr std::uint8_t NoRow = 0xFF;
    std::array<std::uint8_t, 33> m_rowOf{}; // rows of the series table by series number
    Retention m_retention;
    QString m_title;
    bool m_titleVisible = false;
    bool m_enabled = true;
    // mutable: the default label of the last candle is written when first read.
    mutable Track<Candle> m_candles;
    mutable bool m_candleLabelPending = false;
    std::array<Track<Point>, SeriesLayout.size()> m_points; // by row of the series table
};

} // namespace velmorant
