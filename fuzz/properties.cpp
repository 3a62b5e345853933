// The properties checked for every input. Each check returns "" when it
// holds, or a sentence naming what failed; the first failure is reported.
#include "properties.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

#include <trundlet/trundlet.h>

#include "console.h"
#include "display.h"
#include "facts_property.h"
#include "reference.h"
#include "sink.h"
#include "translate.h"

namespace trundlet_fuzz {
namespace {

using Lines = std::vector<std::string>;

const std::string kInvalid = "The following line is invalid: ";
const std::string kEscape = "Unrecognized escape character: ";
const std::string kProgramEnd = "return 0;\n}";

// The line kinds that createLine accepts, recognised here independently of
// its dispatch: whatever none of them takes is an invalid line.
bool hasArrow(const std::string& line) {
  std::size_t at = line.find(trundlet::kArrow);
  return at != std::string::npos && at + trundlet::kArrow.size() < line.size();
}

bool startsWith(const std::string& line, std::string_view prefix) {
  return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

bool isInvalid(const std::string& line) {
  static const char* const kEnds[] = {"ENDIF", "ENDELSEIF", "ENDELSE", "ENDWHILE"};
  static const char* const kStarts[] = {"$", "F_", "IF ", "ELSE", "WHILE ", "WAIT ", "TOSS "};
  if (hasArrow(line)) return false;
  if (std::find(std::begin(kEnds), std::end(kEnds), line) != std::end(kEnds)) return false;
  return std::none_of(std::begin(kStarts), std::end(kStarts),
                      [&line](const char* start) { return startsWith(line, start); });
}

// Shows the echo on a console and keeps each line echoed.
class Echo : public trundlet::Display {
 public:
  explicit Echo(std::ostream& console) : stream_(console) {}
  void echo(std::string_view line) override {
    stream_.writeLine(line);
    lines.emplace_back(line.substr(0, line.size() - 1));
  }
  Lines lines;

 private:
  trundlet::StreamConsole stream_;
};

// The lines of `input` as the translator splits it, with its echo.
Lines readScript(std::string_view input, std::ostream& console) {
  Echo echo(console);
  trundlet::StringSink out;
  trundlet::translateBytes(input, out, echo);
  return echo.lines;
}

// The lines of `input` split here independently: at each line feed, tabs
// dropped, and no line after a final line feed.
Lines splitHere(std::string_view input) {
  Lines lines;
  std::string line;
  for (char ch : input) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\t') {
      line += ch;
    }
  }
  if (!input.empty() && input.back() != '\n') lines.push_back(line);
  return lines;
}

// Reading splits as an independent split does, and echoes each line.
std::string checkReading(std::string_view input, const Lines& lines, const std::string& echo) {
  if (lines != splitHere(input)) return "lines differ from an independent split";
  std::string expectedEcho;
  for (const std::string& line : lines) expectedEcho += line + '\n';
  if (echo != expectedEcho) return "the echo differs from the lines";
  return "";
}

// The reports of a line in the main section, as line 2, are the ones that
// the plain translation finds, in the same order and at the same places.
std::string checkAgainstReference(const std::vector<trundlet::KeptReport>& reports,
                                  const std::vector<ReferenceReport>& expected) {
  if (reports.size() != expected.size()) return "not the reports of the plain translation";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const trundlet::KeptReport& got = reports[i];
    const ReferenceReport& want = expected[i];
    bool invalid = got.kind == trundlet::ReportKind::invalidLine;
    std::size_t column = want.invalidLine ? 0 : want.position + 1;
    if (invalid != want.invalidLine || got.position != want.position || got.column != column ||
        got.text != want.text) {
      return "a report differs from the plain translation's";
    }
  }
  return "";
}

// The reports of one line, in the main section as line 2: an invalid line
// gives one that holds the line; every unknown escape points at its "@" and
// holds the letter after it; and they are the plain translation's.
std::string checkReports(const std::string& line, const ReferenceLine& reference) {
  if (line.find_first_of("\n\t") != std::string::npos) return "";  // not one line as it stands
  trundlet::Translation translation = trundlet::translateBytes("ENTRY\n" + line + "\n");
  std::vector<trundlet::KeptReport> reports = translation.reports;
  // A line that ends with a carriage return says so first, once.
  bool endsInReturn = !line.empty() && line.back() == '\r';
  bool saidReturn = !reports.empty() && reports[0].kind == trundlet::ReportKind::carriageReturn;
  if (endsInReturn != saidReturn) return "a carriage return at the end is not reported once";
  if (saidReturn) reports.erase(reports.begin());
  for (const trundlet::KeptReport& report : reports) {
    if (report.line != 2) return "a report names another line";
    if (report.kind == trundlet::ReportKind::carriageReturn)
      return "a carriage return is reported twice";
    if (report.kind == trundlet::ReportKind::invalidLine) {
      if (reports.size() != 1 || report.text != line)
        return "an invalid line's report is not the line alone";
      continue;
    }
    std::size_t at = report.column - 1;
    if (report.column == 0 || at >= line.size() || line[at] != '@' || report.position != at)
      return "an escape report does not point at its @";
    if (report.text != std::string(1, at + 1 < line.size() ? line[at + 1] : '\0'))
      return "an escape report does not hold the letter after its @";
  }
  return checkAgainstReference(reports, reference.reports);
}

// The console of one createLine call: only whole escape messages.
bool onlyEscapeMessages(const std::string& console) {
  const std::size_t record = kEscape.size() + 2;
  if (console.size() % record != 0) return false;
  for (std::size_t at = 0; at < console.size(); at += record) {
    if (console.compare(at, kEscape.size(), kEscape) != 0 || console[at + record - 1] != '\n') {
      return false;
    }
  }
  return true;
}

// One line: the fragment and the console of the plain translation, byte for
// byte; a fragment that is empty only for a comment and otherwise ends in a
// line feed; an invalid line gives "\n" and exactly its one message; its
// reports as data agree; the arrow is found where it is.
std::string checkLine(const std::string& line, std::ostringstream& console) {
  console.str("");
  std::string fragment = trundlet::createLine(line, console);
  ReferenceLine reference = referenceLine(line);
  if (fragment != reference.fragment) return "the fragment differs from the plain translation's";
  if (console.str() != reference.console)
    return "the console differs from the plain translation's";
  if (fragment.empty() != (!line.empty() && line[0] == '$'))
    return "empty fragment for a non-comment line, or text for a comment";
  if (!fragment.empty() && fragment.back() != '\n') return "fragment does not end in a line feed";
  if (isInvalid(line)) {
    if (fragment != "\n") return "invalid line gives more than a line feed";
    if (console.str() != kInvalid + line + '\n') return "invalid line without exactly its message";
  } else if (!onlyEscapeMessages(console.str())) {
    return "valid line with a message other than an escape";
  }
  if (trundlet::searchText(line, trundlet::kArrow) != hasArrow(line))
    return "searchText misses or invents the arrow";
  return checkReports(line, reference);
}

std::string translate(const std::string& input, bool directives) {
  trundlet::Options options;
  options.lineDirectives = directives;
  return trundlet::translateBytes(input, options, "a \"script\".trd").cpp;
}

// `output` without its "#line" lines.
std::string withoutDirectives(const std::string& output) {
  std::string kept;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = std::min(output.find('\n', at), output.size() - 1) + 1;
    if (output.compare(at, 6, "#line ") != 0) kept.append(output, at, end - at);
    at = end;
  }
  return kept;
}

// The whole program: prelude first, main's close last, the same every time;
// with line directives, the same C++ once the directives are taken out.
std::string checkProgram(const std::string& input) {
  std::string output = translate(input, false);
  const std::string& prelude = trundlet::prelude();
  if (output.compare(0, prelude.size(), prelude) != 0)
    return "output does not begin with the prelude";
  if (output.size() < prelude.size() + kProgramEnd.size() ||
      output.compare(output.size() - kProgramEnd.size(), kProgramEnd.size(), kProgramEnd) != 0) {
    return "output does not end with the close of main";
  }
  // A target may begin with "#line " too: both lose such lines alike.
  if (withoutDirectives(translate(input, true)) != withoutDirectives(output))
    return "line directives change the C++";
  return "";
}

// The outline: a kind for every line, and in the main section the kinds that
// the translator's own output shows: comments and invalid lines where an
// independent test finds them.
std::string checkOutline(std::string_view input, const Lines& lines) {
  trundlet::Outline outline = trundlet::outline(input);
  if (outline.kinds.size() != lines.size()) return "the outline misses lines";
  if (outline.entry != 0 && lines[outline.entry - 1] != "ENTRY") return "ENTRY misplaced";
  for (std::size_t i = outline.entry; outline.entry != 0 && i < lines.size(); ++i) {
    trundlet::LineKind kind = outline.kinds[i];
    if ((kind == trundlet::LineKind::invalid) != isInvalid(lines[i]))
      return "the outline calls a line invalid that is not, or the reverse";
    if ((kind == trundlet::LineKind::comment) != startsWith(lines[i], "$"))
      return "the outline misses a comment";
  }
  for (const trundlet::Block& block : outline.blocks) {
    if (block.enddef != 0 && lines[block.enddef - 1] != "ENDDEF") return "ENDDEF misplaced";
  }
  return "";
}

}  // namespace

std::string brokenProperty(std::string_view input) {
  // One stream for every console that is checked: building a stream costs
  // more than translating a short line.
  std::ostringstream console;
  Lines lines = readScript(input, console);
  std::string broken = checkReading(input, lines, console.str());
  if (broken.empty()) broken = checkProgram(std::string(input));
  if (broken.empty()) broken = checkOutline(input, lines);
  if (broken.empty()) broken = brokenFactsProperty(input);
  for (std::size_t i = 0; broken.empty() && i < lines.size(); ++i) {
    broken = checkLine(lines[i], console);
    if (!broken.empty()) broken += " (line " + std::to_string(i + 1) + ")";
  }
  if (broken.empty()) broken = checkLine(std::string(input), console);
  return broken;
}

}  // namespace trundlet_fuzz
