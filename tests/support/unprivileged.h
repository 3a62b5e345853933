// Running the translator as a user without privileges, so that permission
// bits count even when the suite runs as root (as CI does): root then runs
// it through setpriv as user and group 65534.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// A user of the machine's own, such as those that CI makes for the tests
// that run as two users (trundlet-victim and trundlet-attacker).
struct NamedUser {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  // Why the test cannot run as this user, or "" when it can.
  std::string unavailable;
  // `argv` run as the user, through setpriv.
  std::vector<std::string> command(std::vector<std::string> argv) const;
};

// Looks up `name`; only root, with setpriv, can run programs as another user.
NamedUser namedUser(const std::string& name);

class Unprivileged {
 public:
  Unprivileged();
  // Why the test cannot run so, or "" when it can.
  const std::string& unavailable() const { return unavailable_; }
  // `argv` run as the user: unchanged unless the suite runs as root.
  std::vector<std::string> command(std::vector<std::string> argv) const;
  // Gives `path` to the user, so that it may write there; nothing unless root.
  void own(const std::string& path) const;

 private:
  bool root_ = false;
  std::string unavailable_;
};

}  // namespace testing_support
