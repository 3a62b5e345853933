// Call statements ("F_NAME arg arg") and the escape sequences "@A" and "@_".
#include "escape.h"
#include "line_kinds.h"
#include "scan.h"

namespace trundlet {

// In arguments a space separates, and braces write array indexing.
constexpr Expansions kArguments = changed(kPlain, {{' ', ","}, {'{', "["}, {'}', "]"}});

void callStatement(const Line& line, Sink& sink, Reports& reports) {
  std::string_view text = line.text;
  std::size_t space = std::min(text.find(' ', 2), text.size());
  for (char ch : text.substr(2, space - 2)) {
    if (ch != '\0') sink.put(ch);
  }
  sink.put('(');
  // The space that ends the name is passed over; every later one separates
  // two arguments. No character gives more than one.
  scanInPieces(sink, space + 1, text.size(), 1, [&](std::size_t pos, char*& out) {
    if (text[pos] != '@') {
      expand(kArguments, text[pos], out);
      return pos + 1;
    }
    char letter = charAt(text, pos + 1);
    if (escaped(letter) != '\0') {
      *out++ = escaped(letter);
    } else {
      reportEscape(line, pos, reports);
    }
    return pos + 2;
  });
  sink.append(");\n");
}

}  // namespace trundlet
