// The facts of each line, read for their invalid lines and unknown escapes.
#include "diagnostics.h"

#include <algorithm>
#include <array>
#include <utility>

namespace trundlet_lsp {
namespace {

constexpr std::string_view kSource = "trundlet";

// The diagnostic of an unknown escape of `line`: its "@" and its letter,
// over any tab between them, short of the line's end at `lineEnd`.
Diagnostic escapeDiagnostic(const trundlet::LineFacts& line, std::size_t lineEnd,
                            const trundlet::Escape& escape) {
  std::size_t at = line.start + escape.at;
  std::size_t end = std::min(line.start + escape.letterAt + 1, lineEnd);
  return {{at, std::max(end, at)},
          Severity::warning,
          kSource,
          "unknown escape character: @" + std::string(1, escape.letter) +
              " gives nothing; @A is an @ and @_ a space"};
}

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
      {{"if ", "IF"},
       {"while ", "WHILE"},
       {"wait ", "WAIT"},
       {"toss ", "TOSS"},
       {"endif", "ENDIF"},
       {"endwhile", "ENDWHILE"}}};
  for (const auto& [word, keyword] : lower) {
    if (startsWith(line, word)) return "keywords are upper case: " + std::string(keyword);
  }
  return {};
}

}  // namespace

std::string whyInvalid(std::string_view line) {
  if (line.empty()) return "an empty line is no statement; a comment line is \"$\"";
  if (line.back() == '\r') return "it ends in a carriage return: save with plain line feeds";
  if (line.front() == ' ') return "spaces before a statement make it invalid; indent with tabs";
  if (line == "ENDDEF") return "ENDDEF in the main section ends nothing";
  if (line == "ENTRY") return "a second ENTRY, or one inside a definition block, starts nothing";
  if (std::string slip = keywordSlip(line); !slip.empty()) return slip;
  if (line.size() > 4 && line.substr(line.size() - 4) == " -> ") {
    return "the arrow needs a target after it";
  }
  if (line.front() == '[') return "a typed value needs the arrow \" -> \" and a target";
  std::string_view trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
  static const std::array<std::string_view, 5> ends = {"ENDIF", "ENDELSEIF", "ENDELSE", "ENDWHILE",
                                                       "ENDDEF"};
  if (trimmed.size() < line.size() && std::find(ends.begin(), ends.end(), trimmed) != ends.end()) {
    return "a trailing space spoils a block end";
  }
  return "no kind of line starts like this; it becomes an empty line";
}

std::vector<Diagnostic> translatorDiagnostics(const Document& document) {
  std::vector<Diagnostic> found;
  // The facts of each line, as the translation reports them: no C++ is kept.
  trundlet::FactsOptions options;
  options.cpp = false;
  trundlet::eachLineFacts(
      document.text(),
      [&](const trundlet::LineFacts& line) {
        if (line.windowsLineEnd) {
          found.push_back({document.wholeLine(line.number), Severity::warning, kSource,
                           "the line ends with a carriage return (Windows line ends?)"});
        }
        if (line.kind == trundlet::LineKind::invalid) {
          found.push_back(
              {document.wholeLine(line.number), Severity::warning, kSource,
               "invalid line: " + whyInvalid(document.scriptLineWithoutTabs(line.number))});
        }
        std::size_t lineEnd = line.escapes.empty() ? 0 : document.wholeLine(line.number).to;
        for (const trundlet::Escape& escape : line.escapes) {
          if (!escape.known) found.push_back(escapeDiagnostic(line, lineEnd, escape));
        }
      },
      options);
  return found;
}

}  // namespace trundlet_lsp
