// Every value the chart holds for one step: the candle and the point each series got from
// the same line, read back from the chart itself, so they are what is drawn.
#pragma once

#include "replay/SeriesSpec.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace velmorant {

struct StepValues
{
    struct Candle
    {
        double open = 0;
        double high = 0;
        double low = 0;
        double close = 0;
    };

    // A series' point at the step; no value where the series has none there (a line
    // without a resistance).
    struct Point
    {
        Series series;
        std::optional<double> value;
        QString label;
    };

    qsizetype step = 0; // from 0, the candle's X
    QString time;       // the candle's label
    Candle candle;
    // Every series a line plots a value to, in the series table's order.
    std::vector<Point> points;
};

} // namespace velmorant
