// The translator's reports on a document, as the protocol's diagnostics:
// warnings with the source "trundlet", an invalid line marked whole, an
// unknown escape at its "@" and letter.
#pragma once

#include <string>
#include <string_view>

#include "documents.h"
#include "rpc.h"

namespace trundlet_lsp {

// The diagnostics of the translator for `document`, as a JSON array.
Json translatorDiagnostics(const Document& document, Encoding encoding);

// A diagnostic over `range`; severity 1 error, 2 warning, 3 information.
Json diagnostic(const Range& range, int severity, std::string_view source, std::string message);

// The range of script line `line` from its first byte to its end.
Range wholeLine(const Document& document, std::size_t line, Encoding encoding);

// Why the translator finds no kind for `line` (as it reads it, tabs
// removed), in a sentence that suggests the fix.
std::string whyInvalid(std::string_view line);

}  // namespace trundlet_lsp

