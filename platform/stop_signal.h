// Ctrl-C and `kill` in a run without a window: the signal is only noted, and
// the frame loop ends the run after the frame it is in, with the files it
// writes closed whole (a window gets the same from SDL as a close request).
// The note is the one piece of process state outside the game: a signal
// handler can set nothing else.
#pragma once

namespace vl {

// Notes SIGINT and SIGTERM from now on, but leaves one ignored as it is (a
// background job of a shell ignores SIGINT, and should go on doing so).
void catch_stop_signals();

// The signal that asked the run to stop since the last call, or 0.
int take_stop_signal();

}  // namespace vl
