#include "chart/ChartStyle.h"

#include <QStringList>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant::chartstyle {

namespace {

void installSubstitutions()
{
    static const bool installed = [] {
        // Each face first to an installed one of its kind with Korean glyphs, then to a
        // plain one, so Hangul in titles and marks never shows as boxes.
        QFont::insertSubstitutions(
            u"Lucida Console"_s,
            {u"Noto Sans Mono CJK KR"_s, u"NanumGothicCoding"_s, u"DejaVu Sans Mono"_s});
        const QStringList sans{u"Noto Sans CJK KR"_s, u"NanumGothic"_s, u"DejaVu Sans"_s};
        QFont::insertSubstitutions(u"Verdana"_s, sans);
        QFont::insertSubstitutions(u"Tahoma"_s, sans);
        return true;
    }();
    Q_UNUSED(installed);
}

QFont face(const QString &family, QFont::StyleHint hint, int pixels, bool bold = false)
{
    installSubstitutions();
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QColor colour(Rgb rgb, int transparencyPercent)
{
    return QColor(rgb.red, rgb.green, rgb.blue, 255 * (100 - transparencyPercent) / 100);
}

QFont lucidaConsole(int pixels, bool bold)
{
    return face(u"Lucida Console"_s, QFont::TypeWriter, pixels, bold);
}

QFont verdana(int pixels)
{
    return face(u"Verdana"_s, QFont::SansSerif, pixels);
}

QFont tahoma(int pixels)
{
    return face(u"Tahoma"_s, QFont::SansSerif, pixels);
}

void styleSharedAxis(QCPAxis &axis)
{
    axis.setBasePen(QPen(AxisLine, 1));
    axis.setTickPen(QPen(Qt::black, 1));
    axis.setSubTickPen(QPen(Qt::black, 1));
    axis.setTickLength(6, 0);
    axis.setSubTickLength(3, 0);
    axis.setTickLabelFont(lucidaConsole(AxisLabelPixels));
    axis.setTickLabelColor(Qt::black);
    axis.setLabelFont(verdana(AxisLabelPixels));
    axis.setLabelColor(Qt::black);
    // QCustomPlot's grids end at their band's steps: the chart draws its own grid lines,
    // across the whole plot.
    axis.grid()->setVisible(false);
}

} // namespace velmorant::chartstyle
