// Reporting an escape whose letter stands for nothing.
#include "escape.h"

namespace trundlet {

void reportEscape(const Line& line, std::size_t pos, Reports& reports) {
  // An "@" at the end of the line takes the end, code 0, as its letter.
  std::string_view letter = pos + 1 < line.text.size() ? line.text.substr(pos + 1, 1)
                                                       : std::string_view("\0", 1);
  // The column of a line from which tabs were removed is not the file's.
  std::size_t column = line.tabbed ? 0 : pos + 1;
  reports.report({ReportKind::unknownEscape, line.number, column, letter, pos});
}

}  // namespace trundlet
