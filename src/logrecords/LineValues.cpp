#include "logrecords/LineValues.h"

namespace velmorant {

void LineValues::zeroLineHead()
{
    real_now = 0;
    newBaesu = jnAng = meRatio = Silmin = sunMedo = ja1 = da1 = middlevalue = 0;
}

void LineValues::zeroValueFields()
{
    real_now = 0;
    m1 = m2 = s1 = s2 = 0;
    middlevalue = newBaesu = jnAng = meRatio = Silmin = sunMedo = Ang8 = proRatio = tmpReal3 = 0;
    ja1 = da1 = 0;
}

void LineValues::zeroRankAndSymbolFields()
{
    baehap = silhap = HoSRatio = HoGetRatio = amtRatio = 0;
    Ang5 = Ang3 = Ang1 = Ang6 = Ang9 = 0;
    Ang2 = Ang10 = Ang11 = Ang7 = 0;
    if (!simboljang.isEmpty())
        simboljang.resize(0);
}

} // namespace velmorant
