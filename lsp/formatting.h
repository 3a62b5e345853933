// Formatting, the same as trundlet-format: each line indented by its block
// depth with tabs and nothing else changed, whatever tab or space options
// the client sends (a leading space changes what a line means, a tab never
// does). The answer is one edit for each line that changes.
#pragma once

#include "documents.h"
#include "rpc.h"

namespace trundlet_lsp {

// The edits that re-indent the whole document.
Json formatDocument(const Document& document, Encoding encoding);

// The edits that re-indent the lines that `range` touches.
Json formatRange(const Document& document, const Range& range, Encoding encoding);

}  // namespace trundlet_lsp
