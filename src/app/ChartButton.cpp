/*
 * Gathers the running program's replay services and makes each Button3 click run a window replay
 * on one chart with them.
 */
#include "app/ChartButton.h"

#include "app/MainForm.h"
#include "app/StockPictures.h"
#include "platform/SyntheticKeys.h"

#include <QLocale>
#include <memory>
#include <utility>

namespace velmorant {

ReplayServices systemReplayServices()
{
    // One keyboard for the life of the program: it talks to the display the window is on.
    static const std::unique_ptr<SyntheticKeyboard> keyboard = SystemKeyboard();
    ReplayServices services;
    services.keyboard = keyboard.get();
    services.picturesFolder = defaultPicturesFolder();
    services.format = systemNumberFormat();
    return services;
}

NumberFormat systemNumberFormat()
{
    NumberFormat format;
    const QString decimalPoint = QLocale::system().decimalPoint();
    // A separator longer than one character leaves the format's default in place.
    if (decimalPoint.size() == 1)
        format.decimalSeparator = decimalPoint.front();
    return format;
}

void installChartReplay(Tmain_Form &form, Chart &chart, ReplayServices services)
{
    // The handler holds form and chart by reference, so both must outlive it, while services are
    // moved in once and reused by every click.
    form.setButton3ClickHandler([&form, &chart, services = std::move(services)] {
        RunWindowReplay(form.replayWindow(chart), services);
    });
}

} // namespace velmorant
