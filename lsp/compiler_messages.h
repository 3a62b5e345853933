// The compiler's messages about a compile on save, as diagnostics on the
// script's lines.
#pragma once

#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "documents.h"

namespace trundlet_lsp {

// The compiler's errors, warnings and notes in `output` about the lines of
// the script named `scriptName`, as diagnostics from "c++" on those whole
// lines (severity from the compiler's word). An error or warning about the
// prelude goes to the script line whose use of the prelude caused it, as the
// compiler names that line (GCC in a "required from here" before it, Clang
// in a note after it), or is dropped when it names none.
std::vector<Diagnostic> compilerDiagnostics(std::string_view output, std::string_view scriptName,
                                            const Document& document);

}  // namespace trundlet_lsp
