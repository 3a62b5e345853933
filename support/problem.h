// What failed, as the programs report it: a message and the error number
// behind it, returned by value. The error number is read once, right where
// the call failed, and never left in errno for a caller to find.
#pragma once

#include <string>
#include <string_view>

namespace support {

struct Problem {
  std::string message;  // what failed; empty when the caller's own words say it all
  int error = 0;        // the error number behind it, or 0

  bool failed() const { return error != 0 || !message.empty(); }
  explicit operator bool() const { return failed(); }
};

// The problem of a call that failed with `error`: read errno into `error`
// first, then build the message, as building a string may change errno.
inline Problem problemOf(int error, std::string message = {}) {
  return Problem{std::move(message), error};
}

// "MESSAGE[: REASON]", REASON being the system's text for the error number
// when there is one; either part may be missing.
std::string describe(const Problem& problem);

// "CONTEXT[: MESSAGE][: REASON]".
std::string explained(std::string_view context, const Problem& problem);

}  // namespace support
