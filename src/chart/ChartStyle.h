// The chart's fixed look: colours, faces and the settings every axis shares.
#pragma once

#include "replay/SeriesLayout.h"

#include <QColor>
#include <QFont>

class QCPAxis;

namespace velmorant::chartstyle {

// A colour of the series table, with the row's transparency as alpha.
QColor colour(Rgb rgb, int transparencyPercent = 0);

inline const QColor AxisLine{64, 64, 64};
inline const QColor Grid{196, 196, 196};
inline const QColor LevelGrid{169, 169, 169};
inline const QColor GridBand{233, 233, 233};
inline const QColor Panel{196, 196, 196};
// The panel's gradient, bottom to top.
inline const QColor PanelBottom{192, 192, 192};
inline const QColor PanelMiddle{255, 255, 255};
inline const QColor PanelTop{128, 128, 128};
// The back wall's gradient, bottom to top.
inline const QColor WallBottom{234, 234, 234};
inline const QColor WallTop{255, 255, 255};
// The shaded band between the check lines: a half transparent gradient, top to bottom.
inline const QColor BandTop{255, 210, 0};
inline const QColor BandBottom{255, 255, 120};
inline constexpr double BandOpacity = 0.5;
inline const QColor TipFrame{255, 128, 0};
inline const QColor Highlight{255, 128, 0};

// The layout's faces ("Lucida Console" for titles and labels, "Verdana" for axis titles
// and the level axis, "Tahoma" for marks and tips), each falling back to an installed
// face of its kind that has Korean glyphs.
QFont lucidaConsole(int pixels, bool bold = false);
QFont verdana(int pixels);
QFont tahoma(int pixels);

inline constexpr int TitlePixels = 13;
inline constexpr int AxisLabelPixels = 11;
inline constexpr int MarkPixels = 11;

// The settings every axis shares: line, ticks inside only, minor ticks, faces.
void styleSharedAxis(QCPAxis &axis);

} // namespace velmorant::chartstyle
