// A flag set by the handler, and the mask that holds the signals until a wait.
#include "interrupt.h"

#include <csignal>
#include <ctime>

#include <unistd.h>

namespace trundlet_run {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

volatile std::sig_atomic_t caught = 0;
sigset_t starting;
bool blocked = false;

extern "C" void remember(int signal) {
  if (caught == 0) caught = signal;
}

sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void catchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = remember;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait stops, to pass the signal on
  for (int signal : kEndingSignals) {
    // One ignored (nohup, a background job) stays so, for the program too.
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
  }
  sigset_t ending = endingSet();
  ::sigprocmask(SIG_BLOCK, &ending, &starting);
  blocked = true;
}

int caughtSignal() {
  if (caught != 0 || !blocked) return caught;
  // A signal held by the mask has not reached the handler yet: take it now.
  sigset_t pending;
  sigpending(&pending);
  for (int signal : kEndingSignals) {
    if (sigismember(&pending, signal) && !sigismember(&starting, signal)) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      timespec now{0, 0};
      if (::sigtimedwait(&one, nullptr, &now) == signal) caught = signal;
      break;
    }
  }
  return caught;
}

void endIfCaught() {
  int signal = caughtSignal();
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  restoreStartingMask();
  ::raise(signal);
  ::_exit(128 + signal);  // only if the caller blocked the signal
}

void waitReady(pollfd* fds, nfds_t count, int milliseconds) {
  timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // A signal ends the wait with EINTR, as it should; any other error leaves
  // every revents 0, as a wait whose time is up does.
  ::ppoll(fds, count, milliseconds < 0 ? nullptr : &limit, blocked ? &starting : nullptr);
}

const sigset_t& startingMask() {
  if (!blocked) ::sigprocmask(SIG_SETMASK, nullptr, &starting);
  return starting;
}

void restoreStartingMask() {
  if (blocked) ::sigprocmask(SIG_SETMASK, &starting, nullptr);
  blocked = false;
}

}  // namespace trundlet_run
