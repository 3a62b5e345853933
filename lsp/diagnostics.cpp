// The facts of each line, read for their invalid lines and unknown escapes.
#include "diagnostics.h"

#include <algorithm>

namespace trundlet_lsp {
namespace {

// Turns the core's facts about each script line into warnings. `translatorDiagnostics` walks the
// document's lines and hands each one to `lineDiagnostics`, which appends to a shared list: first
// a Windows line end, then an invalid line with its reason from `whyInvalid`, then each unknown
// escape. The first two cover the whole line, an escape only its own characters.
constexpr std::string_view kSource = "trundlet";

// The diagnostic of an unknown escape of `line`: its "@" and its letter,
// over any tab between them, short of the line's end at `lineEnd`.
Diagnostic escapeDiagnostic(const trundlet::LineFacts& line, std::size_t lineEnd,
                            const trundlet::Escape& escape) {
  // Escape positions count from the line's start: with the line at 10, `at` 4 and `letterAt` 5,
  // the range is 14 to 16, its end exclusive.
  std::size_t at = line.start + escape.at;
  std::size_t end = std::min(line.start + escape.letterAt + 1, lineEnd);
  // The end was cut to the line's end, so the max keeps the range from running backwards; at worst
  // it is empty.
  return {{at, std::max(end, at)},
          Severity::warning,
          kSource,
          "unknown escape character: @" + std::string(1, escape.letter) +
              " gives nothing; @A is an @ and @_ a space"};
}

}  // namespace

// Slips without advice of their own leave the switch and share the general answer at the end.
std::string whyInvalid(const trundlet::LineFacts& line) {
  using trundlet::Slip;
  switch (line.slip) {
    case Slip::none:
      break;
    case Slip::empty:
      return "an empty line is no statement; a comment line is \"$\"";
    case Slip::carriageReturn:
      return "it ends in a carriage return: save with plain line feeds";
    case Slip::leadingSpace:
      return "spaces before a statement make it invalid; indent with tabs";
    case Slip::enddefOutside:
      return "ENDDEF in the main section ends nothing";
    case Slip::entryAgain:
      return "a second ENTRY, or one inside a definition block, starts nothing";
    case Slip::keywordAlone:
      return std::string(line.meant) + " needs a space after it, and a value";
    case Slip::lowerCase:
      return "keywords are upper case: " + std::string(line.meant);
    case Slip::noTarget:
      return "the arrow needs a target after it";
    case Slip::typedValue:
      return "a typed value needs the arrow \" -> \" and a target";
    case Slip::trailingSpace:
      return "a trailing space spoils a block end";
    case Slip::unknown:
      break;
  }
  return "no kind of line starts like this; it becomes an empty line";
}

// The checks do not exclude one another, so one line may add several reports; what `found` already
// holds is kept.
void lineDiagnostics(const Document& document, const trundlet::LineFacts& line,
                     std::vector<Diagnostic>& found) {
  if (line.windowsLineEnd) {
    found.push_back({document.wholeLine(line.number), Severity::warning, kSource,
                     std::string(kWindowsLineEnds)});
  }
  if (line.kind == trundlet::LineKind::invalid) {
    found.push_back({document.wholeLine(line.number), Severity::warning, kSource,
                     "invalid line: " + whyInvalid(line)});
  }
  // The line's end is looked up only when there are escapes; the 0 is never read, as the loop then
  // has nothing to visit.
  std::size_t lineEnd = line.escapes.empty() ? 0 : document.wholeLine(line.number).to;
  for (const trundlet::Escape& escape : line.escapes) {
    if (!escape.known) found.push_back(escapeDiagnostic(line, lineEnd, escape));
  }
}

std::vector<Diagnostic> translatorDiagnostics(const Document& document) {
  std::vector<Diagnostic> found;
  // The facts of each line, as the translation reports them.
  document.eachLine(
      [&](const trundlet::LineFacts& line) { lineDiagnostics(document, line, found); });
  return found;
}

}  // namespace trundlet_lsp
