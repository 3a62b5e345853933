// The translator's reports on a document as diagnostics: an invalid line
// marked whole, an unknown escape at its "@" and letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

enum class Severity { error, warning, note };

// A diagnostic on the bytes `range` of a document.
struct Diagnostic {
  ByteRange range;
  Severity severity = Severity::warning;
  std::string_view source;  // who found it: "trundlet", or "c++" for the compiler
  std::string message;
};

// The message of the report of a script's Windows line ends.
inline constexpr std::string_view kWindowsLineEnds =
    "the line ends with a carriage return (Windows line ends?)";

// What the translator reports on the line of `line` in `document`, added to `found`.
void lineDiagnostics(const Document& document, const trundlet::LineFacts& line,
                     std::vector<Diagnostic>& found);

// What the translator reports on `document`, in line order, as warnings
// from "trundlet".
std::vector<Diagnostic> translatorDiagnostics(const Document& document);

// Why the translator finds no kind for the invalid line of `line`, the
// core's slip put in a sentence that suggests the fix.
std::string whyInvalid(const trundlet::LineFacts& line);

}  // namespace trundlet_lsp
