#include "PlotLine.h"

#include "TimeOfDay.h"

namespace velmorant {

const std::array<LevelSeries, 22> PlottedLevelSeries = {{
    {Series::Series1, &LineValues::newBaesu},    {Series::Series2, &LineValues::jnAng},
    {Series::Series3, &LineValues::meRatio},     {Series::Series4, &LineValues::sunMedo},
    {Series::Series28, &LineValues::amtRatio},   {Series::Series31, &LineValues::baehap},
    {Series::Series32, &LineValues::silhap},     {Series::Series10, &LineValues::tmpReal3},
    {Series::Series11, &LineValues::Ang1},       {Series::Series12, &LineValues::Ang2},
    {Series::Series23, &LineValues::Ang7},       {Series::Series15, &LineValues::Ang3},
    {Series::Series17, &LineValues::proRatio},   {Series::Series19, &LineValues::Ang5},
    {Series::Series21, &LineValues::Ang6},       {Series::Series24, &LineValues::Ang8},
    {Series::Series25, &LineValues::Ang9},       {Series::Series26, &LineValues::Ang10},
    {Series::Series27, &LineValues::Ang11},      {Series::Series22, &LineValues::HoSRatio},
    {Series::Series29, &LineValues::HoGetRatio}, {Series::Series30, &LineValues::Silmin},
}};

void PlotLine(const LineValues &values, Chart &chart, const NumberFormat &format)
{
    if (values.real_now <= 0)
        return;

    // Fails on «::» (no "시간:" seen yet in the replay) before anything is added.
    const QTime time = ParseTimeOfDay(values.logtime, format.timeSeparator);

    // A low of 0 means no usable candle on the line: a flat candle at the current price.
    // The current price has at most eight digits, so it is exact as a double.
    double open = static_cast<double>(values.real_now);
    double high = open;
    double low = open;
    double close = open;
    if (values.m1 != 0) {
        open = values.m2;
        high = values.s2;
        low = values.m1;
        close = values.s1;
    }
    chart.addCandle(time, open, high, low, close);

    const qsizetype n = chart.pointCount(Series::Series13);
    chart.setPointLabel(Series::Series13, n - 1,
                        values.hh + QLatin1Char(':') + values.mm + QLatin1Char(':') + values.ss);

    // Every other point of the step stands one to the right of its candle.
    const double x = static_cast<double>(n);
    if (values.middlevalue > 0)
        chart.addPoint(Series::Series9, x, values.middlevalue);
    chart.addPoint(Series::Series14, x, values.ja1, values.simboljang);
    chart.addPoint(Series::Series20, x, values.da1);
    for (const LevelSeries &level : PlottedLevelSeries)
        chart.addPoint(level.series, x, values.*level.value);
}

} // namespace velmorant
