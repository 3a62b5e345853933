// The slips of an invalid line, in the order they are told.
#include "slip.h"

#include <cctype>

#include "line_kinds.h"
#include "walk.h"

namespace trundlet {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// `line` with `mend` made, classified as the dispatch does.
LineKind mendedKind(std::string_view line, const Mend& mend) {
  std::string mended(line.substr(0, mend.span.begin));
  mended.append(mend.text).append(line.substr(mend.span.end));
  return statementKind(mended);
}

// A mend that makes `line` a statement of kind `kind` (any kind when
// `kind` is invalid), or none.
std::optional<Mend> mendTo(std::string_view line, Mend mend, LineKind kind) {
  LineKind found = mendedKind(line, mend);
  if (found == LineKind::invalid || (kind != LineKind::invalid && found != kind)) return {};
  return mend;
}

// A keyword of the table written alone without the space and value it
// takes, or not in upper case: a keyword that takes a value matches with
// its space, any other the whole line.
std::optional<SlipFound> keywordSlip(std::string_view line) {
  for (const Keyword& keyword : keywords()) {
    bool spaced = keyword.text.back() == ' ';
    std::string_view word = spaced ? keyword.text.substr(0, keyword.text.size() - 1) : keyword.text;
    if (spaced && line == word) return SlipFound{Slip::keywordAlone, word, {}};
    bool whole = keyword.wholeLine || !spaced;
    std::string_view head = whole ? line : line.substr(0, keyword.text.size());
    if (!sameLetters(head, keyword.text)) continue;
    Mend upper{{0, word.size()}, word};
    return SlipFound{Slip::lowerCase, word, mendTo(line, upper, keyword.kind)};
  }
  return std::nullopt;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A block end or ENDDEF with spaces after it.
std::optional<SlipFound> trailingSlip(std::string_view line) {
  std::size_t last = line.find_last_not_of(' ');
  if (last == std::string_view::npos || last + 1 == line.size()) return std::nullopt;
  std::string_view trimmed = line.substr(0, last + 1);
  if (statementKind(trimmed) != LineKind::blockEnd && trimmed != kEnddefLine) return std::nullopt;
  Mend cut{{last + 1, line.size()}, {}};
  return SlipFound{Slip::trailingSpace, {}, mendTo(line, cut, LineKind::blockEnd)};
}

}  // namespace

SlipFound slipOf(std::string_view line) {
  if (line.empty()) return {Slip::empty, {}, {}};
  if (line.back() == '\r') return {Slip::carriageReturn, {}, {}};
  if (line.front() == ' ') {
    Mend cut{{0, line.find_first_not_of(' ')}, {}};
    if (cut.span.end == std::string_view::npos) return {Slip::leadingSpace, {}, {}};
    return {Slip::leadingSpace, {}, mendTo(line, cut, LineKind::invalid)};
  }
  if (line == kEnddefLine) return {Slip::enddefOutside, {}, {}};
  if (line == kEntryLine) return {Slip::entryAgain, {}, {}};
  if (std::optional<SlipFound> found = keywordSlip(line)) return *found;
  if (endsWith(line, " -> ")) return {Slip::noTarget, {}, {}};
  if (line.front() == '[') return {Slip::typedValue, {}, {}};
  if (std::optional<SlipFound> found = trailingSlip(line)) return *found;
  return {Slip::unknown, {}, {}};
}

}  // namespace trundlet
