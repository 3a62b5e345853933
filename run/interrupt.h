// The signals that end a run from outside (SIGHUP, SIGINT, SIGQUIT, SIGTERM)
// while it compiles: caught, so that the run stops its compiler, removes its
// folders and then ends by the same signal, as it would have uncaught.
#pragma once

namespace trundlet_run {

// Catches those that are not ignored, from now on; exec gives the program
// the default actions back.
void catchEndingSignals();

// The signal caught so far, or 0.
int caughtSignal();

// Ends the process by the caught signal, if there is one.
void endIfCaught();

}  // namespace trundlet_run
