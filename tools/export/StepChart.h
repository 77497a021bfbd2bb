#pragma once

#include "replay/Chart.h"

#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <tuple>

namespace velmorant {

// The chart the export replays onto. A step's CSV row shows the last candle and, for
// every other series, its last point when that point stands at the same step, so this
// chart keeps of each series only its count and its last point (and, for Series14,
// whose labels are the rows' marks, that point's label).
class StepChart final : public Chart
{
public:
    StepChart();

    QString titleText() const override { return m_title; }
    void setTitleText(const QString &text) override { m_title = text; }
    void setTitleVisible(bool) override {}
    void setEnabled(bool) override {}
    void clearSeries(Series series) override;
    void addCandle(QTime time, double open, double high, double low, double close) override;
    qsizetype pointCount(Series series) const override { return m_counts[row(series)]; }
    void setPointLabel(Series series, qsizetype index, const QString &label) override;
    void addPoint(Series series, double x, double y, const QString &label) override;

    struct Candle
    {
        double open = 0;
        double high = 0;
        double low = 0;
        double close = 0;
    };
    struct Point
    {
        double x = 0;
        double y = 0;
    };
    // The last candle, or null when Series13 holds none.
    const Candle *lastCandle() const
    {
        return pointCount(Series::Series13) > 0 ? &m_candle : nullptr;
    }
    // The last candle's label: its time's default text until replaced.
    QStringView candleLabel() const;
    // The series' last point, or null when it holds none.
    const Point *lastPoint(Series series) const
    {
        const std::size_t at = row(series);
        return m_counts[at] > 0 ? &m_last[at] : nullptr;
    }
    // The title text, without a copy.
    const QString &title() const { return m_title; }
    // The label of Series14's last point.
    QStringView markLabel() const { return m_mark; }

private:
    std::size_t row(Series series) const
    {
        const auto number = static_cast<std::size_t>(series);
        if (number < m_rowOf.size() && m_rowOf[number] != NoRow)
            return m_rowOf[number];
        return LayoutIndex(series); // throws: no such series
    }

    static constexpr std::uint8_t NoRow = 0xFF;
    std::array<std::uint8_t, 33> m_rowOf{}; // rows of the series table by series number
    std::array<qsizetype, std::tuple_size_v<decltype(SeriesLayout)>> m_counts{};
    std::array<Point, std::tuple_size_v<decltype(SeriesLayout)>> m_last{};
    Candle m_candle;
    QTime m_candleTime;
    bool m_candleLabelSet = false;
    QString m_candleLabel;
    mutable QString m_defaultLabel;
    QString m_mark;
    QString m_title;
};

} // namespace velmorant
