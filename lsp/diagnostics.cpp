#include "diagnostics.h"

#include <algorithm>
#include <array>
#include <utility>

#include "trundlet.h"

namespace trundlet_lsp {
namespace {

// Built member by member: a nested initializer list copies each level
// again, and a large document has tens of thousands of diagnostics.
Json positionJson(const Position& position) {
  Json json = Json::object();
  json["line"] = position.line;
  json["character"] = position.character;
  return json;
}

// The C++ is not wanted here: its bytes go round one small window.
class DiscardSink : public trundlet::Sink {
 public:
  DiscardSink() { setWindow(window_.data(), 0, window_.size()); }

 private:
  void drain() override { setWindow(window_.data(), 0, window_.size()); }
  std::array<char, 65536> window_{};
};

// Turns each report into a diagnostic as it comes.
class DiagnosticDisplay : public trundlet::Display {
 public:
  DiagnosticDisplay(const Document& document, Encoding encoding, Json& out)
      : document_(document), encoding_(encoding), out_(out) {}

  void report(const trundlet::Report& report) override {
    if (report.kind == trundlet::ReportKind::invalidLine) {
      out_.push_back(diagnostic(wholeLine(document_, report.line, encoding_), 2, "trundlet",
                                "invalid line: " + whyInvalid(report.text)));
      return;
    }
    std::size_t start = document_.lines().scriptLineStart(report.line);
    std::size_t at = start + offsetWithTabs(document_.scriptLine(report.line), report.position);
    std::size_t letter = start + offsetWithTabs(document_.scriptLine(report.line), report.position + 1);
    std::size_t end = std::min(letter + 1, document_.lines().scriptLineEnd(document_.text(), report.line));
    out_.push_back(diagnostic(document_.rangeOf(at, std::max(end, at), encoding_), 2, "trundlet",
                              "unknown escape character: @" + std::string(report.text) +
                                  " gives nothing; @A is an @ and @_ a space"));
  }

 private:
  const Document& document_;
  Encoding encoding_;
  Json& out_;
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
  Json& where = json["range"];
  where["start"] = positionJson(range.start);
  where["end"] = positionJson(range.end);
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
  DiscardSink sink;
  DiagnosticDisplay display(document, encoding, out);
  trundlet::translateBytes(document.text(), sink, display);
  return out;
}

}  // namespace trundlet_lsp

namespace trundlet_lsp {
namespace {

// Reads the decimal number at the front of `text`, removing it; 0 when none.
std::size_t takeNumber(std::string_view& text) {
  std::size_t number = 0, digits = 0;
  while (digits < text.size() && digits < 12 && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<std::size_t>(text[digits++] - '0');
  }
  text.remove_prefix(digits);
  return number;
}

// The severity of a compiler's word, or 0 for a line that is no message.
int severityOf(std::string_view& text) {
  static const std::array<std::pair<std::string_view, int>, 4> words = {
      {{" fatal error: ", 1}, {" error: ", 1}, {" warning: ", 2}, {" note: ", 3}}};
  for (const auto& [word, severity] : words) {
    if (startsWith(text, word)) {
      text.remove_prefix(word.size());
      return severity;
    }
  }
  return 0;
}

}  // namespace

Json compilerDiagnostics(std::string_view output, std::string_view scriptName,
                         const Document& document, Encoding encoding) {
  Json out = Json::array();
  std::size_t lines = std::max<std::size_t>(document.lines().scriptLines(), 1);
  while (!output.empty()) {
    std::size_t feed = output.find('\n');
    std::string_view text = output.substr(0, feed);
    output.remove_prefix(feed == std::string_view::npos ? output.size() : feed + 1);
    if (!startsWith(text, scriptName) || text.substr(scriptName.size(), 1) != ":") continue;
    text.remove_prefix(scriptName.size() + 1);
    std::size_t line = takeNumber(text);
    if (text.size() > 1 && text[0] == ':' && text[1] >= '0' && text[1] <= '9') {
      text.remove_prefix(1);
      takeNumber(text);  // the column is the C++ line's, not the script's
    }
    if (line == 0 || !startsWith(text, ":")) continue;
    text.remove_prefix(1);
    int severity = severityOf(text);
    if (severity == 0) continue;
    out.push_back(diagnostic(wholeLine(document, std::min(line, lines), encoding), severity,
                             "c++", std::string(text)));
  }
  return out;
}

}  // namespace trundlet_lsp
