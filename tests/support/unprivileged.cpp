// setpriv when the suite runs as root; the test's own user otherwise.
#include "unprivileged.h"

#include <pwd.h>
#include <unistd.h>

namespace testing_support {
namespace {

const char kSetpriv[] = "/usr/bin/setpriv";
constexpr uid_t kNobody = 65534;

// The options come before `argv`, so that setpriv takes what follows them as the program to run:
// {"id"} for 65534 becomes /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups id. Without
// --clear-groups the program would keep root's supplementary groups, and their permissions with
// them.
std::vector<std::string> setpriv(uid_t uid, gid_t gid, std::vector<std::string> argv) {
  std::vector<std::string> wrapped = {kSetpriv, "--reuid=" + std::to_string(uid),
                                      "--regid=" + std::to_string(gid), "--clear-groups"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

}  // namespace

std::vector<std::string> NamedUser::command(std::vector<std::string> argv) const {
  return setpriv(uid, gid, std::move(argv));
}

NamedUser namedUser(const std::string& name) {
  NamedUser user;
  user.name = name;
  const passwd* entry = ::getpwnam(name.c_str());
  // The first thing that stands in the way is the one named, so a missing account is reported only
  // to root with setpriv at hand.
  if (::geteuid() != 0) {
    user.unavailable = "running as " + name + " needs root";
  } else if (::access(kSetpriv, X_OK) != 0) {
    user.unavailable = "running as " + name + " needs setpriv (util-linux)";
  } else if (entry == nullptr) {
    user.unavailable = "no user " + name + " on this machine (.ci/run makes it)";
  } else {
    // Until here both numbers are 0, which is root's own, so command() is meant only for a user
    // whose `unavailable` is empty.
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
  }
  return user;
}

Unprivileged::Unprivileged() : root_(::geteuid() == 0) {
  if (root_ && ::access(kSetpriv, X_OK) != 0) {
    unavailable_ = "running as root without setpriv (util-linux) to drop privileges";
  }
}

std::vector<std::string> Unprivileged::command(std::vector<std::string> argv) const {
  return root_ ? setpriv(kNobody, kNobody, std::move(argv)) : argv;
}

void Unprivileged::own(const std::string& path) const {
  if (root_) (void)::chown(path.c_str(), kNobody, kNobody);
}

}  // namespace testing_support
