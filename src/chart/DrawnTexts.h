// Texts the chart draws beside its data, where the chart places them itself: the axes'
// labels, the check line's symbol labels and the legend's entries.
#pragma once

#include "replay/SeriesLayout.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QtGlobal>

namespace velmorant {

struct AxisLabel
{
    enum class Place {
        TopAxis,
        BottomAxis,
        ValueAxis, // of `band`
        Title,     // of `band`'s value axis
    };

    Place place;
    Band band = Band::Price;
    QString text;
    QRectF box; // as drawn, in plot pixels
    QFont font;
    QColor colour;
    bool vertical = false; // read from top to bottom (the check line's title)
};

// One of Series14's labels as drawn: the point's index, its text and where it stands.
struct ShownMark
{
    qsizetype index;
    QString text;
    QRectF box;
};

// One entry of the legend as drawn: its series, the check box and the legend text.
struct LegendEntry
{
    Series series;
    QString text;
    QRectF row;      // the whole entry: a click anywhere on it ticks or unticks
    QRectF checkBox; // inside the row, at its left
    bool checked = true;
};

} // namespace velmorant
