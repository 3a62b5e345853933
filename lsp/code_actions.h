// Quick fixes for the translator's reports: an unknown escape written out
// or made one that exists, a keyword in upper case, spaces before a line
// turned into its indent of tabs, spaces after a block end removed, and
// Windows line ends turned into line feeds. Every edit comes from the
// core's facts of the line (its escapes, its mend, its carriage return) and
// the core's re-indenting; none changes the translation of a line it does
// not edit.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "documents.h"
#include "formatting.h"

namespace trundlet_lsp {

struct QuickFix {
  std::string title;
  Diagnostic fixes;  // the report it removes
  std::vector<TextEdit> edits;
};

// The quick fixes for the reports on the script lines that the bytes from
// `from` to `to` touch, in line order.
std::vector<QuickFix> quickFixes(const Document& document, std::size_t from, std::size_t to);

}  // namespace trundlet_lsp
