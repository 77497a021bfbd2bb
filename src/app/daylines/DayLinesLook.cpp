/*
 * Builds the log's face from the shared font helpers at the control size.
 */
#include "app/daylines/DayLinesLook.h"

#include "app/widgets/Fonts.h"

namespace velmorant::daylineslook {

QFont LineFont()
{
    return pixelFont(gulimcheFaceName(), kControlFontPixels);
}

} // namespace velmorant::daylineslook
