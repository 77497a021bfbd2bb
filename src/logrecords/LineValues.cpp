/*
 * Zeroes one group of LineValues fields before a line is read.
 */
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
    // Only the fourteen flag levels are zeroed; ja1 and da1, the last two entries of
    // RankAndSymbolNumbers, keep their values.
    for (std::size_t k = 0; k < RankAndSymbolLevelCount; ++k)
        this->*RankAndSymbolNumbers[k] = 0;
    if (!simboljang.isEmpty())
        simboljang.resize(0);
}

} // namespace velmorant
