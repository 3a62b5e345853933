// Running the translator as a user without privileges, so that permission
// bits count even when the suite runs as root (as CI does): root then runs
// it through setpriv as user and group 65534.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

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
