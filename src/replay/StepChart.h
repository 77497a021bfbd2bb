#pragma once

#include "logrecords/TextInPlace.h"
#include "replay/Chart.h"

#include <QString>
#include <QStringView>
#include <array>
#include <stdexcept>

namespace velmorant {

// The chart of a headless run that keeps what a step's row shows. A step's row shows the
// last candle and, for every other series, its last point when that point stands at the
// same step, so this chart keeps of each series only its count and its last point (and,
// for Series14, whose labels are the rows' marks, that point's label).
//
// Its operations are defined here, so that a caller holding the chart as what it is (the
// plotting of a line, the export's copy of a step) has them inlined rather than called
// through the Chart interface once for every point.
class StepChart final : public Chart
{
public:
    QString titleText() const override { return m_title; }
    void setTitleText(const QString &text) override { m_title = text; }
    void setTitleVisible(bool) override {}
    void setEnabled(bool) override {}
    void clearSeries(Series series) override
    {
        m_counts[LayoutIndex(series)] = 0;
        if (series == Series::Series14)
            m_mark.resize(0);
    }
    void addCandle(double open, double high, double low, double close,
                   const QString &label) override
    {
        ++m_counts[CandleRow];
        m_candle = Candle{open, high, low, close};
        CopyCharactersInPlace(m_candleLabel, label);
    }
    qsizetype pointCount(Series series) const override { return m_counts[LayoutIndex(series)]; }
    // Only the last point's label is kept (of the candle and of Series14): throws
    // std::out_of_range for any other index.
    void setPointLabel(Series series, qsizetype index, const QString &label) override;
    // Throws std::invalid_argument for Series13, which takes candles only.
    void addPoint(Series series, double x, double y, const QString &label) override
    {
        if (series == Series::Series13)
            throw std::invalid_argument("Series13 takes candles only");
        const std::size_t row = LayoutIndex(series);
        ++m_counts[row];
        m_last[row] = Point{x, y};
        if (series == Series::Series14 && (!label.isEmpty() || !m_mark.isEmpty()))
            CopyCharactersInPlace(m_mark, label);
    }
    void addPoint(Series series, double x, double y) { addPoint(series, x, y, QString()); }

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
    const Candle *lastCandle() const { return m_counts[CandleRow] > 0 ? &m_candle : nullptr; }
    // The last candle's label.
    QStringView candleLabel() const { return m_candleLabel; }
    // The series' last point, or null when it holds none.
    const Point *lastPoint(Series series) const
    {
        const std::size_t row = LayoutIndex(series);
        return m_counts[row] > 0 ? &m_last[row] : nullptr;
    }
    // The title text, without a copy.
    const QString &title() const { return m_title; }
    // The label of Series14's last point.
    QStringView markLabel() const { return m_mark; }

private:
    static constexpr std::size_t CandleRow = LayoutIndex(Series::Series13);

    std::array<qsizetype, SeriesLayout.size()> m_counts{}; // by row of the series table
    std::array<Point, SeriesLayout.size()> m_last{};
    Candle m_candle;
    QString m_candleLabel;
    QString m_mark;
    QString m_title;
};

} // namespace velmorant
