#include "LineValues.h"

namespace velmorant {

void LineValues::zeroLineHead()
{
    real_now = 0;
    newBaesu = jnAng = meRatio = Silmin = sunMedo = ja1 = da1 = middlevalue = 0;
}

} // namespace velmorant
