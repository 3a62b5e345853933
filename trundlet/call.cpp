// Call statements ("F_NAME arg arg") and the escape sequences "@A" and "@_".
#include "trundlet.h"

namespace trundlet {

void appendEscape(std::string& fragment, char letter, std::ostream& console) {
  if (letter == 'A') {
    fragment += '@';
  } else if (letter == '_') {
    fragment += ' ';
  } else {
    console << "Unrecognized escape character: " << letter << '\n' << std::flush;
  }
}

std::string callStatement(const std::string& line, std::ostream& console) {
  // No character gives more than one, so the fragment never outgrows this.
  std::string fragment;
  fragment.reserve(line.size() + 2);
  std::size_t pos = 2;
  for (; pos < line.size() && line[pos] != ' '; ++pos) {
    if (line[pos] != '\0') fragment += line[pos];
  }
  fragment += '(';
  // The space that ends the name is passed over; every later one separates
  // two arguments.
  for (++pos; pos < line.size(); ++pos) {
    char ch = line[pos];
    if (ch == ' ') {
      fragment += ',';
    } else if (ch == '@') {
      appendEscape(fragment, charAt(line, ++pos), console);
    } else if (ch == '{') {
      fragment += '[';
    } else if (ch == '}') {
      fragment += ']';
    } else if (!isDropped(ch)) {
      fragment += ch;
    }
  }
  fragment += ");\n";
  return fragment;
}

}  // namespace trundlet
