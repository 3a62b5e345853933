// Reporting an escape whose letter stands for nothing.
#include "escape.h"

#include <trundlet/facts.h>

namespace trundlet {

void reportEscape(const Line& line, std::size_t pos, Reports& reports) {
  // An "@" at the end of the line takes the end, code 0, as its letter.
  std::string_view letter = pos + 1 < line.text.size() ? line.text.substr(pos + 1, 1)
                                                       : std::string_view("\0", 1);
  // The column in the line as read: the program's writer, which knows the
  // file's line, tells the file's where tabs were removed.
  reports.report({ReportKind::unknownEscape, line.number, pos + 1, letter, pos, line.tabs});
}

const std::vector<KnownEscape>& knownEscapes() {
  // Every letter that `escaped` gives something for, read off it.
  static const std::vector<KnownEscape> known = [] {
    std::vector<KnownEscape> found;
    for (int code = 0; code < 256; ++code) {
      char letter = static_cast<char>(code);
      if (escaped(letter) != '\0') found.push_back({letter, escaped(letter)});
    }
    return found;
  }();
  return known;
}

}  // namespace trundlet
