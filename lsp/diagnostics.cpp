#include "diagnostics.h"

#include <algorithm>
#include <array>
#include <utility>

#include "protocol.h"
#include "trundlet.h"

namespace trundlet_lsp {
namespace {

// Turns each report into a diagnostic as it comes. The reports on one line
// come in order along it: each one's place is found from the one before,
// so that a long line full of them is walked once.
class DiagnosticDisplay : public trundlet::Display {
 public:
  DiagnosticDisplay(const Document& document, Encoding encoding, Json& out)
      : document_(document),
        encoding_(encoding),
        out_(out),
        positions_(document.lines(), document.text(), encoding) {}

  void report(const trundlet::Report& report) override {
    if (report.kind == trundlet::ReportKind::invalidLine) {
      out_.push_back(diagnostic(wholeLine(document_, report.line, encoding_), 2, "trundlet",
                                "invalid line: " + whyInvalid(report.text)));
      return;
    }
    moveTo(report.line);
    std::size_t at = start_ + tabs_.offsetOf(report.position);
    std::size_t letter = start_ + tabs_.offsetOf(report.position + 1);
    std::size_t end = std::max(std::min(letter + 1, end_), at);
    Range range{positions_.positionOf(at), positions_.positionOf(end)};
    out_.push_back(diagnostic(range, 2, "trundlet",
                              "unknown escape character: @" + std::string(report.text) +
                                  " gives nothing; @A is an @ and @_ a space"));
  }

 private:
  // Takes script line `line` as the one the next reports are on.
  void moveTo(std::size_t line) {
    if (line == line_) return;
    line_ = line;
    start_ = document_.lines().scriptLineStart(line);
    end_ = document_.lines().scriptLineEnd(document_.text(), line);
    tabs_ = TabCursor(document_.scriptLine(line));
  }

  const Document& document_;
  Encoding encoding_;
  Json& out_;
  PositionCursor positions_;
  std::size_t line_ = 0;  // the script line of the last report, 0 before the first
  std::size_t start_ = 0, end_ = 0;
  TabCursor tabs_;
};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A keyword written without the space that must follow it, or in lower case.
std::string keywordSlip(std::string_view line) {
  static const std::array<std::string_view, 4> spaced = {"IF", "WHILE", "WAIT", "TOSS"};
  for (std::string_view word : spaced) {
    if (line == word) return std::string(word) + " needs a space after it, and a value";
  }
  static const std::array<std::pair<std::string_view, std::string_view>, 6> lower = {
      {{"if ", "IF"}, {"while ", "WHILE"}, {"wait ", "WAIT"}, {"toss ", "TOSS"},
       {"endif", "ENDIF"}, {"endwhile", "ENDWHILE"}}};
  for (const auto& [word, keyword] : lower) {
    if (startsWith(line, word)) return "keywords are upper case: " + std::string(keyword);
  }
  return {};
}

}  // namespace

Json diagnostic(const Range& range, int severity, std::string_view source, std::string message) {
  Json json = Json::object();
  json["range"] = rangeJson(range);
  json["severity"] = severity;
  json["source"] = source;
  json["message"] = std::move(message);
  return json;
}

Range wholeLine(const Document& document, std::size_t line, Encoding encoding) {
  std::size_t start = document.lines().scriptLineStart(line);
  return document.rangeOf(start, document.lines().scriptLineEnd(document.text(), line), encoding);
}

std::string whyInvalid(std::string_view line) {
  if (line.empty()) return "an empty line is no statement; a comment line is \"$\"";
  if (line.back() == '\r') return "it ends in a carriage return: save with plain line feeds";
  if (line.front() == ' ') return "spaces before a statement make it invalid; indent with tabs";
  if (line == "ENDDEF") return "ENDDEF in the main section ends nothing";
  if (line == "ENTRY") return "a second ENTRY, or one inside a definition block, starts nothing";
  if (std::string slip = keywordSlip(line); !slip.empty()) return slip;
  if (line.size() > 4 && line.substr(line.size() - 4) == " -> ") return "the arrow needs a target after it";
  if (line.front() == '[') return "a typed value needs the arrow \" -> \" and a target";
  std::string_view trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
  static const std::array<std::string_view, 5> ends = {"ENDIF", "ENDELSEIF", "ENDELSE", "ENDWHILE", "ENDDEF"};
  if (trimmed.size() < line.size() && std::find(ends.begin(), ends.end(), trimmed) != ends.end()) {
    return "a trailing space spoils a block end";
  }
  return "no kind of line starts like this; it becomes an empty line";
}

Json translatorDiagnostics(const Document& document, Encoding encoding) {
  Json out = Json::array();
  DiagnosticDisplay display(document, encoding, out);
  trundlet::reportBytes(document.text(), display);
  return out;
}

}  // namespace trundlet_lsp

