#include "app/ViewerServices.h"

#include "platform/SyntheticKeys.h"
#include "platform/UserFolders.h"

#include <QLocale>
#include <memory>

namespace velmorant {

ViewerServices systemViewerServices()
{
    return ViewerServices{systemReplayServices(), statePath()};
}

ReplayServices systemReplayServices()
{
    // One keyboard for the life of the program: it talks to the display the window is on.
    static const std::unique_ptr<SyntheticKeyboard> keyboard = SystemKeyboard();
    ReplayServices services;
    services.keyboard = keyboard.get();
    services.picturesFolder = picturesFolder();
    services.format = systemNumberFormat();
    return services;
}

NumberFormat systemNumberFormat()
{
    NumberFormat format;
    const QString decimalPoint = QLocale::system().decimalPoint();
    if (decimalPoint.size() == 1)
        format.decimalSeparator = decimalPoint.front();
    return format;
}

} // namespace velmorant
