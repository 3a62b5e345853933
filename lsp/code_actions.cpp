// Quick fixes, each read off the facts of the line it mends.
#include "code_actions.h"

#include <algorithm>
#include <optional>

#include <trundlet/trundlet.h>

namespace trundlet_lsp {
namespace {

using trundlet::LineFacts;

// `text` with `edit` made.
std::string edited(std::string_view text, const TextEdit& edit) {
  std::string result(text.substr(0, edit.range.from));
  result.append(edit.text).append(text.substr(edit.range.to));
  return result;
}

// The diagnostic among `found` whose message begins with `start`, at
// `at` when that is given.
const Diagnostic* reportOf(const std::vector<Diagnostic>& found, std::string_view start,
                           std::optional<std::size_t> at = std::nullopt) {
  for (const Diagnostic& diagnostic : found) {
    if (diagnostic.message.compare(0, start.size(), start) == 0 &&
        (!at || diagnostic.range.from == *at)) {
      return &diagnostic;
    }
  }
  return nullptr;
}

// The fixes of an unknown escape: its "@" written out as "@A" (a letter "@"
// too), and each escape that exists in its place, where the line keeps its kind.
void escapeFixes(const Document& document, const LineFacts& line, const trundlet::Escape& escape,
                 const Diagnostic& report, std::vector<QuickFix>& fixes) {
  std::size_t at = line.start + escape.at;
  std::size_t letterEnd = line.start + std::min(escape.letterAt + 1, line.size);
  std::vector<TextEdit> out = {{{at + 1, at + 1}, "A"}};
  if (escape.letter == '@') out.push_back({{letterEnd, letterEnd}, "A"});
  fixes.push_back({"Write the @ out: @A" + std::string(escape.letter == '@' ? "@A" : "") +
                       (escape.letter != '\0' && escape.letter != '@'
                            ? std::string(1, escape.letter)
                            : std::string()),
                   report, out});
  for (const trundlet::KnownEscape& known : trundlet::knownEscapes()) {
    // An "@" that ends the line, made "@A", is the "@" written out.
    if (escape.letter == '\0' && known.stands == '@') continue;
    TextEdit edit{{at, letterEnd}, std::string("@") + known.letter};
    std::string fixed = edited(document.text(), edit);
    Document after(fixed, 0);
    // An escape that took the arrow's first space, put in its place, takes the arrow.
    if (trundlet::statementKindOf(after.scriptLineWithoutTabs(line.number)) != line.kind) continue;
    std::string what = known.stands == ' ' ? "a space" : std::string(1, known.stands);
    fixes.push_back({"Use @" + std::string(1, known.letter) + " (" + what + ")", report, {edit}});
  }
}

// Line `line` of `text` indented as the formatter indents it.
std::string reindentedLine(std::string_view text, const LineFacts& line) {
  trundlet::Reindented indented = trundlet::reindent(text, line.number, line.number);
  if (indented.status != trundlet::Status::ok) return {};
  std::size_t end = std::min(indented.text.find('\n', line.start), indented.text.size());
  return indented.text.substr(line.start, end - line.start);
}

// The fix of an invalid line that its mend gives a kind: the mend made,
// and the line's indent made again when spaces stood before it.
void mendFix(const Document& document, const LineFacts& line, const Diagnostic& report,
             std::vector<QuickFix>& fixes) {
  const trundlet::Mend& mend = *line.mend;
  TextEdit edit{{line.start + mend.span.begin, line.start + mend.span.end}, std::string(mend.text)};
  switch (line.slip) {
    case trundlet::Slip::lowerCase:
      fixes.push_back({"Write " + std::string(line.meant) + " in upper case", report, {edit}});
      return;
    case trundlet::Slip::trailingSpace:
      fixes.push_back({"Remove the spaces after the block end", report, {edit}});
      return;
    default:
      break;
  }
  ByteRange whole = document.wholeLine(line.number);
  std::string indented = reindentedLine(edited(document.text(), edit), line);
  // The whole line stops short of the carriage return of a "\r\n".
  if (whole.to < document.text().size() && document.text()[whole.to] == '\r' &&
      !indented.empty() && indented.back() == '\r') {
    indented.pop_back();
  }
  TextEdit indent{whole, indented};
  fixes.push_back({"Indent with tabs, as the formatter does", report, {indent}});
}

// The fix of Windows line ends: every carriage return before a line feed removed.
QuickFix lineEndsFix(const Document& document, const std::vector<std::size_t>& returns,
                     const Diagnostic& report) {
  QuickFix fix{"Save with line feeds: remove every carriage return before a line end", report, {}};
  std::string_view text = document.text();
  for (std::size_t at : returns) {
    // A protocol position cannot fall between "\r" and "\n": the pair is
    // replaced whole.
    bool pair = at + 1 < text.size() && text[at + 1] == '\n';
    fix.edits.push_back({{at, at + (pair ? 2 : 1)}, pair ? "\n" : ""});
  }
  return fix;
}

}  // namespace

std::vector<QuickFix> quickFixes(const Document& document, std::size_t from, std::size_t to) {
  const LineIndex& lines = document.lines();
  trundlet::FactsOptions options;
  options.first = lines.scriptLineOf(std::min(from, to));
  options.last = lines.scriptLineOf(std::max(from, to));
  options.cpp = false;
  std::vector<QuickFix> fixes;
  std::vector<std::size_t> returns;
  std::optional<Diagnostic> windows;
  trundlet::eachLineFacts(
      document.text(),
      [&](const LineFacts& line) {
        if (line.carriageReturn) returns.push_back(line.start + *line.carriageReturn);
        if (line.number < options.first || line.number > options.last) return;
        std::vector<Diagnostic> mine;
        lineDiagnostics(document, line, mine);
        // The report of Windows line ends comes first.
        if (line.windowsLineEnd) windows = mine.front();
        const Diagnostic* invalid = reportOf(mine, "invalid line");
        if (invalid && line.mend) mendFix(document, line, *invalid, fixes);
        for (const trundlet::Escape& escape : line.escapes) {
          const Diagnostic* report =
              escape.known ? nullptr : reportOf(mine, "unknown escape", line.start + escape.at);
          if (report) escapeFixes(document, line, escape, *report, fixes);
        }
      },
      options);
  if (windows) fixes.insert(fixes.begin(), lineEndsFix(document, returns, *windows));
  return fixes;
}

}  // namespace trundlet_lsp
