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

std::string looksLikeScript(std::string_view path) {
  return quoted(path) +
         " looks like a script, not a generated file; refusing to replace it (are SCRIPT and "
         "OUTPUT swapped?)";
}

void appendVisible(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  // Report text seldom holds a control byte: the runs between them go in whole.
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte != 0x7f) continue;
    out.append(text.data() + run, at - run);
    run = at + 1;
    if (byte == '\r') {
      out += "\\r";
    } else {
      const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      out.append(escape, sizeof escape);
    }
  }
  out.append(text.data() + run, text.size() - run);
}

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendVisible(out, text);
  return out;
}

std::string quoted(std::string_view path) { return "'" + visible(path) + "'"; }

}  // namespace trundlet
