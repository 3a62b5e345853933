// What both renderers of a run write the same way: error lines and the
// visible form of bytes that would break a line.
#include "display.h"

#include <cstring>

namespace trundlet {

void writeError(Console& errors, std::string_view message, int error) {
  std::string line = "trundlet: error: ";
  line += message;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  errors.write({line, "\n"});
}

std::string visible(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7f) {
      out += ch;
    } else if (ch == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string quoted(std::string_view path) { return "'" + visible(path) + "'"; }

}  // namespace trundlet
