// The prelude's header and its commands.
#include "precompiled_prelude.h"

#include <trundlet/trundlet.h>

namespace support {

const std::string& preludeHeaderText() {
  const std::string& declarations = trundlet::preludeDeclarations();
  return declarations.empty() ? trundlet::prelude() : declarations;
}

std::string precompiledName(bool clang, const std::string& header) {
  // Appended to the whole name, not put in place of its extension: "prelude.h" gives
  // "prelude.h.pch" or "prelude.h.gch".
  return header + (clang ? ".pch" : ".gch");
}

std::vector<std::string> precompileCommand(std::vector<std::string> start,
                                           const std::vector<std::string>& flags,
                                           const std::string& header, const std::string& output) {
  start.insert(start.end(), flags.begin(), flags.end());
  // -x governs only the inputs named after it, so it must stand before `header`.
  start.insert(start.end(), {"-x", "c++-header", header, "-o", output});
  return start;
}

std::vector<std::string> includeFirst(const std::string& header) { return {"-include", header}; }

std::string_view afterPrelude(std::string_view cpp) {
  const std::string& prelude = trundlet::prelude();
  // A `cpp` shorter than the prelude just compares unequal. The result is a view into the caller's
  // text, which must outlive it.
  return cpp.compare(0, prelude.size(), prelude) == 0 ? cpp.substr(prelude.size()) : cpp;
}

}  // namespace support
