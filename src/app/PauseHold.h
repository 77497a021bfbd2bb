// The pause's hold: while the pause button reads "||" the replay does nothing but pump the
// queue, without spinning. Used after a line and, between stocks, on the finished chart.
#pragma once

namespace velmorant {

class RunControls;
class WindowPump;

void HoldWhilePaused(const RunControls &controls, WindowPump &pump);

} // namespace velmorant
