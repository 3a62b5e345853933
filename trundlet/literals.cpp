// A small scan for C++ literals, over the copied parts of a line only.
#include "literals.h"

#include <algorithm>

namespace trundlet {
namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A byte that continues a name or a number: plain ASCII, never the locale's.
bool continuesWord(char ch) {
  return isDigit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
}

// Where the quoted literal that opens at `at` ends: past its closing quote.
std::size_t quotedEnd(std::string_view text, std::size_t at, std::size_t end) {
  char quote = text[at];
  std::size_t close = at + 1;
  while (close < end && text[close] != quote) close += text[close] == '\\' ? std::size_t{2} : std::size_t{1};
  return close < end ? close + 1 : end;
}

}  // namespace

void eachLiteral(std::string_view text, std::size_t begin, std::size_t end,
                 const std::function<void(std::size_t, std::size_t, Literal::Kind)>& found) {
  end = std::min(end, text.size());
  for (std::size_t at = begin; at < end;) {
    char ch = text[at];
    if (ch == '"' || ch == '\'') {
      std::size_t stop = quotedEnd(text, at, end);
      found(at, stop, ch == '"' ? Literal::Kind::string : Literal::Kind::character);
      at = stop;
    } else if (isDigit(ch) && (at == begin || !continuesWord(text[at - 1]))) {
      std::size_t stop = at + 1;
      while (stop < end && (continuesWord(text[stop]) || text[stop] == '.')) ++stop;
      found(at, stop, Literal::Kind::number);
      at = stop;
    } else {
      ++at;
    }
  }
}

}  // namespace trundlet
