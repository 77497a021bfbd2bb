// The chart button: the window's run (RunWindowReplay) as the click handler of Button3.
#pragma once

#include "app/WindowRun.h"

namespace velmorant {

class Chart;
class Tmain_Form;

// The services of the running program: the settings file and timeouts of the log server,
// the system's keyboard for the screenshot chord, the user's pictures folder and the
// system locale's number format.
ReplayServices systemReplayServices();

// The number format of the system locale: its decimal separator, where it is one character.
NumberFormat systemNumberFormat();

// Makes a chart run on `chart` the click handler of Button3.
void installChartReplay(Tmain_Form &form, Chart &chart, ReplayServices services);

} // namespace velmorant
