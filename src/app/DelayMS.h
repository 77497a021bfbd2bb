// The responsive wait: lets time pass while the window keeps handling its messages.
#pragma once

namespace velmorant {

// Waits at least Time milliseconds on the delay clock, dispatching every waiting message
// on each pass and sleeping between passes. The queue is pumped at least once, even for 0
// or a negative time.
void DelayMS(int Time);

} // namespace velmorant
