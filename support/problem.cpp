// Problems as text.
#include "problem.h"

#include <cstring>

namespace support {

std::string describe(const Problem& problem) {
  std::string text = problem.message;
  if (problem.error != 0) {
    if (!text.empty()) text += ": ";
    text += std::strerror(problem.error);
  }
  return text;
}

std::string explained(std::string_view context, const Problem& problem) {
  std::string text(context);
  std::string reason = describe(problem);
  if (!reason.empty()) text += ": " + reason;
  return text;
}

std::string quoted(std::string_view path) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "'";
  for (char ch : path) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte == '\r') {
      text += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      text.append(escape, sizeof escape);
    } else {
      text += ch;
    }
  }
  return text + "'";
}

}  // namespace support
