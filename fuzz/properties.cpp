// The properties checked for every input. Each check returns "" when it
// holds, or a sentence naming what failed; the first failure is reported.
#include "properties.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

#include "trundlet.h"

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

// Splits `input` into lines, handing it to takeLines in the given pieces.
Lines readInPieces(std::string_view input, std::size_t pieceSize, std::ostream& console) {
  Lines lines;
  std::string partial;
  for (std::size_t at = 0; at < input.size(); at += pieceSize) {
    trundlet::takeLines(input.substr(at, pieceSize), partial, lines, console);
  }
  trundlet::finishLines(partial, lines, console);
  return lines;
}

// Reading loses no byte but the line feeds and tabs, keeps no line feed or
// tab in a line, echoes each line, and does not depend on how the bytes arrive.
std::string checkReading(std::string_view input, const Lines& lines, const std::string& echo) {
  std::size_t feeds = std::count(input.begin(), input.end(), '\n');
  std::size_t tabs = std::count(input.begin(), input.end(), '\t');
  std::size_t lastFeed = input.rfind('\n');
  bool unfinished =
      lastFeed == std::string_view::npos ? !input.empty() : lastFeed + 1 < input.size();
  if (lines.size() != feeds + (unfinished ? 1 : 0)) return "wrong number of lines";
  std::size_t kept = 0;
  std::string expectedEcho;
  for (const std::string& line : lines) {
    if (line.find_first_of("\n\t") != std::string::npos) return "a line keeps a line feed or tab";
    kept += line.size();
    expectedEcho += line + '\n';
  }
  if (kept != input.size() - feeds - tabs) return "reading lost or added bytes";
  if (echo != expectedEcho) return "the echo differs from the lines";
  std::ostream discard(nullptr);
  std::size_t piece = input.size() <= 512 ? 1 : input.size() / 3 + 1;
  if (readInPieces(input, piece, discard) != lines) return "lines depend on how input arrives";
  return "";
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

// One line: a fragment that is empty only for a comment and otherwise ends in
// a line feed; an invalid line gives "\n" and exactly its one message; the
// result is the same each time; the function head of the line is closed.
std::string checkLine(const std::string& line, std::ostringstream& console) {
  console.str("");
  std::string fragment = trundlet::createLine(line, console);
  if (fragment.empty() != (!line.empty() && line[0] == '$'))
    return "empty fragment for a non-comment line, or text for a comment";
  if (!fragment.empty() && fragment.back() != '\n') return "fragment does not end in a line feed";
  if (isInvalid(line)) {
    if (fragment != "\n") return "invalid line gives more than a line feed";
    if (console.str() != kInvalid + line + '\n') return "invalid line without exactly its message";
  } else if (!onlyEscapeMessages(console.str())) {
    return "valid line with a message other than an escape";
  }
  std::ostream discard(nullptr);
  if (trundlet::createLine(line, discard) != fragment) return "createLine is not deterministic";
  if (trundlet::searchText(line, trundlet::kArrow) != hasArrow(line))
    return "searchText misses or invents the arrow";
  std::string head = trundlet::functionHead(line);
  if (head.size() < 3 || head.compare(head.size() - 2, 2, "){") != 0)
    return "function head not closed";
  return "";
}

std::string translate(const Lines& lines, std::ostream& console) {
  std::string output;
  trundlet::Sink sink = [&output](std::string_view piece) {
    output.append(piece);
    return true;
  };
  if (!trundlet::writeProgram(lines, sink, console)) return "";
  return output;
}

// The whole program: prelude first, main's close last, the same every time.
std::string checkProgram(const Lines& lines) {
  std::ostream discard(nullptr);
  std::string output = translate(lines, discard);
  const std::string& prelude = trundlet::prelude();
  if (output.compare(0, prelude.size(), prelude) != 0)
    return "output does not begin with the prelude";
  if (output.size() < prelude.size() + kProgramEnd.size() ||
      output.compare(output.size() - kProgramEnd.size(), kProgramEnd.size(), kProgramEnd) != 0) {
    return "output does not end with the close of main";
  }
  if (translate(lines, discard) != output) return "translation is not deterministic";
  return "";
}

}  // namespace

std::string brokenProperty(std::string_view input) {
  // One stream for every console that is checked: building a stream costs
  // more than translating a short line.
  std::ostringstream console;
  Lines lines = readInPieces(input, std::max<std::size_t>(input.size(), 1), console);
  std::string broken = checkReading(input, lines, console.str());
  if (broken.empty()) broken = checkProgram(lines);
  for (std::size_t i = 0; broken.empty() && i < lines.size(); ++i) {
    broken = checkLine(lines[i], console);
    if (!broken.empty()) broken += " (line " + std::to_string(i + 1) + ")";
  }
  if (broken.empty()) broken = checkLine(std::string(input), console);
  return broken;
}

}  // namespace trundlet_fuzz
