// The signal handler and the little it knows: what to clean up, set before
// there is anything to clean. Everything it calls is async-signal-safe.
#include "signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trundlet {
namespace {

enum Task : int { kNothing, kRemove, kEmpty };

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

char gPath[PATH_MAX + 1];
volatile std::sig_atomic_t gTask = kNothing;
volatile std::sig_atomic_t gFd = -1;
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;

void cleanUp() {
  if (gTask == kRemove) {
    ::unlink(gPath);
  } else if (gTask == kEmpty) {
    const struct timespec epoch[2] = {{0, 0}, {0, 0}};
    (void)::ftruncate(gFd, 0);
    ::futimens(gFd, epoch);
  }
  gTask = kNothing;
}

extern "C" void onSignal(int signal) {
  int saved = errno;
  cleanUp();
  // What was there before takes the signal again: normally the default,
  // which ends the process with it.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) ::sigaction(signal, &gPrevious[i], nullptr);
  }
  ::raise(signal);
  errno = saved;
}

void install() {
  if (gInstalled) return;
  gInstalled = true;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigfillset(&action.sa_mask);  // one clean-up at a time
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (gPrevious[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
  }
}

// Sets the task only once everything it needs is in place.
void arm(Task task) {
  install();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gTask = task;
}

}  // namespace

bool removeOnSignal(const char* path) {
  nothingOnSignal();
  std::size_t length = std::strlen(path);
  if (length >= sizeof gPath) return false;
  std::memcpy(gPath, path, length + 1);
  arm(kRemove);
  return true;
}

void emptyOnSignal(int fd) {
  nothingOnSignal();
  gFd = fd;
  arm(kEmpty);
}

void nothingOnSignal() {
  gTask = kNothing;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace trundlet
