// Problems as text.
#include "problem.h"

#include <cstring>

namespace support {

std::string describe(const Problem& problem) {
  std::string text = problem.message;
  if (problem.error != 0) {
    // The colon only joins two parts: an error alone gives just the system's text.
    if (!text.empty()) text += ": ";
    text += std::strerror(problem.error);
  }
  return text;
}

std::string explained(std::string_view context, const Problem& problem) {
  std::string text(context);
  std::string reason = describe(problem);
  // Without a failure the context stands alone, with no colon.
  if (!reason.empty()) text += ": " + reason;
  return text;
}

}  // namespace support
