// Formatting, the same as trundlet-format: each line indented by its block
// depth with tabs and nothing else changed, whatever tab or space options
// the client sends (a leading space changes what a line means, a tab never
// does). The answer is one edit for each line that changes.
#pragma once

#include <string>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

// `text` in place of the bytes `range`.
struct TextEdit {
  ByteRange range;
  std::string text;
};

// The edits that re-indent the whole document.
std::vector<TextEdit> formatDocument(const Document& document);

// The edits that re-indent the script lines that start in the bytes from
// `from` to `to`, both included.
std::vector<TextEdit> formatLines(const Document& document, std::size_t from, std::size_t to);

}  // namespace trundlet_lsp
