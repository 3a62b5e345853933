// Call statements ("F_NAME arg arg") and the escape sequences "@A" and "@_".
#include "escape.h"
#include "line_kinds.h"
#include "scan.h"

namespace trundlet {

// In arguments a space separates, and braces write array indexing.
constexpr Expansions kArguments = changed(kPlain, {{' ', ","}, {'{', "["}, {'}', "]"}});

template <typename Facts>
void callStatement(const Line& line, Sink& sink, Reports& reports, Facts facts) {
  std::string_view text = line.text;
  std::size_t space = std::min(text.find(' ', 2), text.size());
  facts.call(0, space);
  for (char ch : text.substr(2, space - 2)) {
    if (ch != '\0') sink.put(ch);
  }
  facts.named();
  sink.put('(');
  facts.listStart(std::min(space + 1, text.size()));
  // The space that ends the name is passed over; every later one separates
  // two arguments. No character gives more than one.
  scanInPieces(sink, space + 1, text.size(), 1, [&](std::size_t pos, char*& out) {
    if (text[pos] != '@') {
      if (text[pos] == ' ') facts.separator(pos);
      expand(kArguments, text[pos], out);
      return pos + 1;
    }
    char letter = charAt(text, pos + 1);
    facts.escape(pos, letter, escaped(letter) != '\0');
    if (escaped(letter) != '\0') {
      *out++ = escaped(letter);
    } else {
      reportEscape(line, pos, reports);
    }
    return pos + 2;
  });
  facts.listEnd(text.size());
  sink.append(");\n");
}

template void callStatement(const Line&, Sink&, Reports&, NoFacts);
template void callStatement(const Line&, Sink&, Reports&, Observed);

}  // namespace trundlet
