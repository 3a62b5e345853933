// The signals that end a run from outside (SIGHUP, SIGINT, SIGQUIT, SIGTERM)
// while it compiles: caught, so that the run stops its compiler's whole
// process group, removes its folders and then ends by the same signal, as it
// would have uncaught.
//
// From catchEndingSignals on they are blocked, and let through only while
// the run waits (waitReady), so that one that comes just before a wait ends
// the wait all the same.
#pragma once

#include <poll.h>
#include <signal.h>

namespace trundlet_run {

// Catches those that are not ignored, and blocks them, from now on.
void catchEndingSignals();

// The signal caught or waiting so far, or 0.
int caughtSignal();

// Ends the process by the caught signal, if there is one.
void endIfCaught();

// Waits until one of `fds` is ready (their revents tell), `milliseconds`
// have passed (-1: no limit) or an ending signal comes (caughtSignal tells).
void waitReady(pollfd* fds, nfds_t count, int milliseconds);

// The signal mask the runner started with, which every program it starts gets.
const sigset_t& startingMask();

// Gives the runner its starting mask back, before it becomes the program.
void restoreStartingMask();

}  // namespace trundlet_run
