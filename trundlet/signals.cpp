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

constexpr int kSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGTERM,
                            SIGUSR1, SIGUSR2,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kFileSize = kSignalCount - 1;
static_assert(kSignals[kFileSize] == SIGXFSZ, "the file-size signal stands last");

char gPath[PATH_MAX + 1];
volatile std::sig_atomic_t gRemove = 0;  // 1 while gPath is to be removed
volatile std::sig_atomic_t gEmpty = -1;  // the descriptor to empty, or -1
struct sigaction gPrevious[kSignalCount];

void cleanUp() noexcept {
  if (gRemove != 0) ::unlink(gPath);
  if (gEmpty >= 0) {
    const struct timespec epoch[2] = {{0, 0}, {0, 0}};
    (void)::ftruncate(gEmpty, 0);
    ::futimens(gEmpty, epoch);
  }
  gRemove = 0;
  gEmpty = -1;
}

extern "C" void onSignal(int signal, siginfo_t* info, void*) {
  // A file-size limit that this process's own write crossed: the write
  // returns EFBIG once the handler returns, and the run fails cleanly.
  if (signal == SIGXFSZ && info != nullptr && info->si_code == SI_USER &&
      info->si_pid == ::getpid()) {
    return;
  }
  int saved = errno;  // a handler that returns must leave errno as it found it
  cleanUp();
  // What was there before takes the signal again: normally the default,
  // which ends the process with it once this handler returns.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) ::sigaction(signal, &gPrevious[i], nullptr);
  }
  ::raise(signal);
  errno = saved;
}

// Installs the handler for kSignals[i], unless the signal is ignored or has
// the handler already: what was there before is what the signal goes back to.
void handle(int i) {
  struct sigaction before {};
  ::sigaction(kSignals[i], nullptr, &before);
  if (before.sa_handler == SIG_IGN) return;
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction == onSignal) return;
  gPrevious[i] = before;
  struct sigaction action {};
  action.sa_sigaction = onSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&action.sa_mask);  // one clean-up at a time
  ::sigaction(kSignals[i], &action, nullptr);
}

}  // namespace

void installSignalCleanup() {
  for (int i = 0; i < kSignalCount; ++i) handle(i);
}

void failWritesPastSizeLimit() { handle(kFileSize); }

bool removeOnSignal(const char* path) {
  std::size_t length = std::strlen(path);
  if (length >= sizeof gPath) return false;
  gRemove = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(gPath, path, length + 1);
  // Set only once the path is in place.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gRemove = 1;
  return true;
}

void emptyOnSignal(int fd) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gEmpty = fd;
}

void nothingOnSignal() {
  gRemove = 0;
  gEmpty = -1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void cleanUpNow() { cleanUp(); }

}  // namespace trundlet
