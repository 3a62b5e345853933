// A flag set by the handler, read between the steps of a run.
#include "interrupt.h"

#include <csignal>

#include <unistd.h>

namespace trundlet_run {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

volatile std::sig_atomic_t caught = 0;

extern "C" void remember(int signal) {
  if (caught == 0) caught = signal;
}

}  // namespace

void catchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = remember;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: waiting for the compiler stops, to pass the signal on
  for (int signal : kEndingSignals) {
    // One ignored (nohup, a background job) stays so, for the program too.
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
  }
}

int caughtSignal() { return caught; }

void endIfCaught() {
  int signal = caught;
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the signal is blocked
}

}  // namespace trundlet_run
