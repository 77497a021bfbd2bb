/*
 * Supplies the window's face names and registers installed fallbacks for each in Qt's font
 * substitution table, so text set in a missing face still finds one with Hangul; pixelFont then
 * builds fonts from those names, sized in pixels.
 */
#include "app/widgets/Fonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace velmorant {

QString formFaceName()
{
    return u"Segoe UI"_s;
}

QString gulimFaceName()
{
    return u"굴림"_s;
}

QString gulimcheFaceName()
{
    return u"굴림체"_s;
}

QString dotumFaceName()
{
    return u"돋움"_s;
}

void installFontSubstitutions()
{
    // A Korean face first so Hangul never falls to a face without it; a plain sans after.
    const QStringList koreanSans{u"Malgun Gothic"_s, u"Noto Sans CJK KR"_s, u"NanumGothic"_s,
                                 u"Noto Sans CJK JP"_s, u"DejaVu Sans"_s};
    // The fixed-width face gets its own list, kept apart from the sans list that the other three
    // faces share.
    const QStringList koreanMono{u"GulimChe"_s, u"Noto Sans Mono CJK KR"_s, u"NanumGothicCoding"_s,
                                 u"Noto Sans CJK KR"_s, u"DejaVu Sans Mono"_s};
    QFont::insertSubstitutions(gulimFaceName(), koreanSans);
    QFont::insertSubstitutions(dotumFaceName(), koreanSans);
    QFont::insertSubstitutions(gulimcheFaceName(), koreanMono);
    QFont::insertSubstitutions(formFaceName(), koreanSans);
}

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace velmorant
