// setpriv when the suite runs as root; the test's own user otherwise.
#include "unprivileged.h"

#include <unistd.h>

namespace testing_support {
namespace {

const char kSetpriv[] = "/usr/bin/setpriv";
constexpr uid_t kNobody = 65534;

}  // namespace

Unprivileged::Unprivileged() : root_(::geteuid() == 0) {
  if (root_ && ::access(kSetpriv, X_OK) != 0) {
    unavailable_ = "running as root without setpriv (util-linux) to drop privileges";
  }
}

std::vector<std::string> Unprivileged::command(std::vector<std::string> argv) const {
  if (!root_) return argv;
  std::vector<std::string> wrapped = {kSetpriv, "--reuid=65534", "--regid=65534",
                                      "--clear-groups"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

void Unprivileged::own(const std::string& path) const {
  if (root_) (void)::chown(path.c_str(), kNobody, kNobody);
}

}  // namespace testing_support
