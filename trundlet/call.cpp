// Call statements ("F_NAME arg arg") and the escape sequences "@A" and "@_".
#include "lines.h"

namespace trundlet {

void appendEscape(Line line, std::size_t pos, Sink& out, Reports& reports) {
  char letter = charAt(line.text, pos + 1);
  if (letter == 'A') {
    out.put('@');
  } else if (letter == '_') {
    out.put(' ');
  } else {
    // An "@" at the end of the line takes the end, code 0, as its letter.
    std::string_view shown = pos + 1 < line.text.size() ? line.text.substr(pos + 1, 1)
                                                        : std::string_view("\0", 1);
    reports.report({ReportKind::unknownEscape, line.number, pos + 1, shown});
  }
}

void callStatement(Line line, Sink& out, Reports& reports) {
  std::string_view text = line.text;
  std::size_t pos = 2;
  for (; pos < text.size() && text[pos] != ' '; ++pos) {
    if (text[pos] != '\0') out.put(text[pos]);
  }
  out.put('(');
  // The space that ends the name is passed over; every later one separates
  // two arguments.
  for (++pos; pos < text.size(); ++pos) {
    char ch = text[pos];
    if (ch == ' ') {
      out.put(',');
    } else if (ch == '@') {
      appendEscape(line, pos++, out, reports);
    } else if (ch == '{') {
      out.put('[');
    } else if (ch == '}') {
      out.put(']');
    } else if (!isDropped(ch)) {
      out.put(ch);
    }
  }
  out.append(");\n");
}

}  // namespace trundlet
