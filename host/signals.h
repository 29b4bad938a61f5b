#pragma once
// Stop signals. SIGINT and SIGTERM ask the app to stop: the handler only
// records the signal, and the frame loop (host/frame_loop.h) ends the run at
// the next frame, so the app quits the way it always does (components told,
// preferences saved). A second signal of either kind, while that happens,
// ends the process at once (the handlers are one-shot). A signal that was
// ignored when the process started (nohup, a shell's background job) stays
// ignored.
//
// SDL's own handlers (which turn the signals into a quit event that only a
// window ever reads) are kept out: ours are installed first, and SDL is told
// not to install any.

namespace host {

// Call before anything starts SDL.
void installStopSignalHandlers();

// The signal that asked to stop (SIGINT, SIGTERM), or 0.
int pendingStopSignal();

// "SIGINT", "SIGTERM", or "a signal".
const char* stopSignalName(int signal);

// Forgets a recorded signal and puts the handlers back (tests).
void resetStopSignalForTesting();

}  // namespace host
