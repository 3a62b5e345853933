// The facts of each line held against the translation itself: the C++ of
// the lines in order is the file; a call's name stands in its C++ where
// the facts say, and a name renamed in the script is renamed there, while
// an "F_" the facts call no call is none when renamed; the unknown escapes
// are the reports; an assignment's spans cover its line; an invalid line's
// mend gives it a kind.
#include "facts_property.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include <trundlet/trundlet.h>

namespace trundlet_fuzz {
namespace {

using trundlet::LineFacts;
using trundlet::LineKind;

std::string withoutTabs(std::string_view bytes) {
  std::string kept;
  for (char ch : bytes) {
    if (ch != '\t') kept += ch;
  }
  return kept;
}

// A file's line, and positions in it without its tabs, counted once.
class FileLine {
 public:
  explicit FileLine(std::string_view bytes) : bytes_(bytes) {
    if (bytes.find('\t') == std::string_view::npos) return;
    tabsBefore_.push_back(0);
    for (char ch : bytes) tabsBefore_.push_back(tabsBefore_.back() + (ch == '\t'));
  }
  std::string_view bytes() const { return bytes_; }
  // The position in the line without tabs of the file's byte at `at`.
  std::size_t withoutTabs(std::size_t at) const {
    return tabsBefore_.empty() ? at : at - tabsBefore_[std::min(at, bytes_.size())];
  }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> tabsBefore_;  // empty when the line has no tab
};

std::string translated(const std::string& line) {
  std::ostringstream silent;
  return trundlet::createLine(line, silent);
}

// The longest line that the properties which translate it once per "F_" or
// "@" are asked of: beyond that they would take the square of its length.
constexpr std::size_t kLongestRetranslated = 4096;

// A byte the line does not hold, for a name no other text can look like.
char freshByte(std::string_view line) {
  for (char ch : std::string_view("ZQqz\x01\x02\x03")) {
    if (line.find(ch) == std::string_view::npos) return ch;
  }
  return '\0';
}

// Whether the translation of `text` (a statement line, tabs removed) calls
// the function whose "F_" is at `at`: renamed to a name of fresh bytes, the
// C++ holds that name before a "(". Only names that a space or the line's
// end follows are asked: nothing else puts a "(" after copied text.
std::optional<bool> callsAt(const std::string& text, std::size_t at) {
  std::size_t end = std::min(text.find(' ', at + 2), text.size());
  char fresh = freshByte(text);
  if (end == at + 2 || fresh == '\0') return std::nullopt;
  std::string renamed = text;
  std::fill(renamed.begin() + static_cast<std::ptrdiff_t>(at) + 2,
            renamed.begin() + static_cast<std::ptrdiff_t>(end), fresh);
  return translated(renamed).find(std::string(end - at - 2, fresh) + "(") != std::string::npos;
}

// The call of a statement line: its name in its C++, and exactly where the
// renaming finds the translation's call.
std::string checkCall(const LineFacts& facts, const FileLine& file, const std::string& text) {
  std::string_view line = file.bytes();
  if (facts.call) {
    const trundlet::FunctionName& call = *facts.call;
    if (call.cppAt > facts.cpp.size() ||
        facts.cpp.compare(call.cppAt, call.name.size(), call.name) != 0)
      return "a call's name does not stand in the C++ where the facts say";
    std::string spelled =
        withoutTabs(line.substr(call.span.begin, call.span.end - call.span.begin));
    if (spelled.compare(0, 2, "F_") != 0) return "a call's span does not start at its F_";
    spelled.erase(std::remove(spelled.begin(), spelled.end(), '\0'), spelled.end());
    std::string name = call.name;
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (spelled.substr(2) != name) return "a call's span does not hold its name";
  }
  const std::size_t callAt =
      facts.call ? file.withoutTabs(facts.call->span.begin) : std::string::npos;
  const std::size_t nameEnd = facts.call ? file.withoutTabs(facts.call->span.end) : 0;
  if (text.size() > kLongestRetranslated) return "";
  for (std::size_t at = text.find("F_"); at != std::string::npos; at = text.find("F_", at + 1)) {
    // An "F_" inside the call's own name renames that call.
    if (at > callAt && at < nameEnd) continue;
    std::optional<bool> calls = callsAt(text, at);
    if (calls && *calls != (at == callAt)) return "the facts miss or invent the translation's call";
  }
  return "";
}

// The unknown escapes of the facts are the reports of the line, and each
// escape is an "@" and the letter after it, over nothing but tabs.
std::string checkEscapes(const LineFacts& facts, const FileLine& file,
                         const std::vector<const trundlet::KeptReport*>& reports) {
  std::string_view line = file.bytes();
  std::size_t unknown = 0;
  for (const trundlet::Escape& escape : facts.escapes) {
    if (escape.at >= line.size() || line[escape.at] != '@' || escape.letterAt <= escape.at ||
        escape.letterAt > line.size())
      return "an escape does not stand at its @";
    std::string_view between = line.substr(escape.at + 1, escape.letterAt - escape.at - 1);
    if (between.find_first_not_of('\t') != std::string_view::npos)
      return "an escape's letter is not the byte after its @";
    char letter = escape.letterAt < line.size() ? line[escape.letterAt] : '\0';
    if (letter != escape.letter || escape.known != (letter == 'A' || letter == '_'))
      return "an escape's letter is not the line's";
    if (escape.known) continue;
    if (unknown >= reports.size() ||
        reports[unknown]->kind != trundlet::ReportKind::unknownEscape ||
        reports[unknown]->position != file.withoutTabs(escape.at) ||
        reports[unknown]->column != escape.at + 1 ||
        reports[unknown]->text != std::string(1, letter)) {
      return "the unknown escapes are not the reports";
    }
    ++unknown;
  }
  bool invalid = facts.kind == LineKind::invalid;
  if (reports.size() != unknown + (invalid ? 1 : 0))
    return "the unknown escapes are not the reports";
  return "";
}

// Each "@A" and "@_" that the translation reads as an escape is a known
// escape of the facts, and no other is: with its letter made unknown, the
// translation reports it.
std::string checkKnownEscapes(const LineFacts& facts, const FileLine& file,
                              const std::string& text) {
  if (text.size() > kLongestRetranslated) return "";
  std::vector<std::size_t> known, reported;
  for (const trundlet::Escape& escape : facts.escapes) {
    if (escape.known) known.push_back(file.withoutTabs(escape.at));
  }
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    if (at + 1 >= text.size() || (text[at + 1] != 'A' && text[at + 1] != '_')) continue;
    std::string unknown = text;
    unknown[at + 1] = 'x';
    for (const trundlet::KeptReport& report :
         trundlet::translateBytes("ENTRY\n" + unknown + "\n").reports) {
      if (report.kind == trundlet::ReportKind::unknownEscape && report.position == at) {
        reported.push_back(at);
      }
    }
  }
  return known == reported ? "" : "the facts miss or invent an escape";
}

// An assignment's spans, in the line without tabs: the first arrow, the
// target to the end, the value from just past the type; what lies between
// the value and the arrow is a byte of code 20 that ended it, and a value
// that runs past the arrow's start (an escape took its space) ends at the
// end of the line or at a later arrow.
std::string checkSpans(const LineFacts& facts, const FileLine& file, const std::string& text) {
  std::string_view line = file.bytes();
  const trundlet::Span empty{};
  if (facts.kind != LineKind::assignment) {
    bool none = facts.value == empty && facts.arrow == empty && facts.target == empty;
    return none ? "" : "a line other than an assignment has spans";
  }
  auto at = [&file](std::size_t pos) { return file.withoutTabs(pos); };
  std::size_t arrow = text.find(" -> ");
  std::size_t close = text[0] == '[' ? std::min(text.find(']'), text.size()) + 1 : 0;
  std::size_t valueEnd = at(facts.value.end);
  if (at(facts.arrow.begin) != arrow || at(facts.arrow.end) != arrow + 4 ||
      facts.target.begin != facts.arrow.end || facts.target.end != line.size())
    return "an assignment's arrow or target is not the line's";
  if (at(facts.value.begin) != std::min(close, text.size()) || facts.value.end < facts.value.begin)
    return "an assignment's value does not start after its type";
  bool stopped = valueEnd < text.size() && text[valueEnd] == '\x14';
  bool atArrow = valueEnd == arrow || text.compare(valueEnd, 4, " -> ") == 0;
  if (!stopped && !atArrow && valueEnd != text.size() && close <= arrow)
    return "an assignment's value ends where nothing ends it";
  return "";
}

// An invalid line, and no other, has a slip; its mend, made, gives a
// statement of a kind.
std::string checkSlip(const LineFacts& facts, const FileLine& line) {
  if ((facts.kind == LineKind::invalid) != (facts.slip != trundlet::Slip::none))
    return "a slip on a line of a kind, or none on an invalid line";
  if (!facts.mend) return "";
  if (facts.mend->span.begin > facts.mend->span.end || facts.mend->span.end > line.bytes().size())
    return "a mend outside its line";
  std::string mended(line.bytes().substr(0, facts.mend->span.begin));
  mended.append(facts.mend->text).append(line.bytes().substr(facts.mend->span.end));
  if (trundlet::statementKindOf(withoutTabs(mended)) == LineKind::invalid)
    return "a mend that leaves the line invalid";
  return "";
}

std::string checkLine(const LineFacts& facts, std::string_view input,
                      const std::vector<const trundlet::KeptReport*>& reports) {
  FileLine line(input.substr(facts.start, facts.size));
  std::string text = withoutTabs(line.bytes());
  bool statement = facts.kind != LineKind::header && facts.kind != LineKind::enddef &&
                   facts.kind != LineKind::entry && facts.kind != LineKind::comment;
  if (statement && facts.cpp != translated(text)) return "a line's C++ is not its fragment";
  if (facts.kind == LineKind::comment && !facts.cpp.empty()) return "a comment has C++";
  if (facts.definition && (facts.definition->cppAt > facts.cpp.size() ||
                           facts.cpp.compare(facts.definition->cppAt, facts.definition->name.size(),
                                             facts.definition->name) != 0))
    return "a header's name does not stand in its C++ where the facts say";
  std::string broken = statement ? checkCall(facts, line, text) : "";
  if (broken.empty()) broken = checkEscapes(facts, line, reports);
  if (broken.empty() && statement) broken = checkKnownEscapes(facts, line, text);
  if (broken.empty()) broken = checkSpans(facts, line, text);
  if (broken.empty()) broken = checkSlip(facts, line);
  return broken;
}

}  // namespace

std::string brokenFactsProperty(std::string_view input) {
  trundlet::Facts facts = trundlet::lineFacts(input);
  trundlet::Translation translation = trundlet::translateBytes(input);
  std::string file = trundlet::prelude();
  for (const LineFacts& line : facts.lines) file += line.cpp;
  if (file + facts.ending != translation.cpp) return "the lines' C++ in order is not the file";
  trundlet::Outline outline = trundlet::outline(input);
  std::size_t start = 0;
  bool sawReturn = false;
  for (const LineFacts& line : facts.lines) {
    if (line.number > outline.kinds.size() || outline.kinds[line.number - 1] != line.kind ||
        outline.depths[line.number - 1] != line.depth)
      return "the facts and the outline disagree on a line";
    if (line.start != start || start + line.size > input.size() ||
        (start + line.size < input.size() && input[start + line.size] != '\n'))
      return "a line's place is not the file's";
    start += line.size + 1;
    std::vector<const trundlet::KeptReport*> reports;
    bool reportedLineEnd = false;
    for (const trundlet::KeptReport& report : translation.reports) {
      if (report.line != line.number) continue;
      if (report.kind == trundlet::ReportKind::carriageReturn) {
        reportedLineEnd = true;
      } else {
        reports.push_back(&report);
      }
    }
    // Windows line ends are the first line's whose last byte but tabs is a carriage return.
    std::string_view bytes = input.substr(line.start, line.size);
    std::size_t last = bytes.find_last_not_of('\t');
    bool endsInReturn = last != std::string_view::npos && bytes[last] == '\r';
    if (line.windowsLineEnd != reportedLineEnd ||
        line.windowsLineEnd != (endsInReturn && !sawReturn))
      return "the Windows line ends are not reported where first seen";
    if (line.carriageReturn != (endsInReturn ? std::optional<std::size_t>(last) : std::nullopt))
      return "a line's carriage return is not the last byte but tabs";
    sawReturn = sawReturn || endsInReturn;
    std::string broken = checkLine(line, input, reports);
    if (!broken.empty()) return broken + " (line " + std::to_string(line.number) + ")";
  }
  if (facts.lines.size() != outline.kinds.size()) return "the facts miss lines";
  return "";
}

}  // namespace trundlet_fuzz
