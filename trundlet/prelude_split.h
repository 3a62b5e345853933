// The prelude in two parts, so that its functions compile once per compiler
// and flags rather than once per script: declarations to include before a
// script's code, and the prelude itself compiled into an object that
// defines them.
#pragma once

#include <string>
#include <string_view>

namespace trundlet {

// Sets `declarations` to `prelude` with the body of each plain function
// replaced by ";", and everything else (preprocessor lines, using
// directives, templates, blank lines) kept as it is. False when the prelude
// holds anything else, or a function whose head, "{" and "}" are not lines of
// their own: such a prelude is only ever compiled whole.
bool declarationsOf(std::string_view prelude, std::string& declarations);

}  // namespace trundlet
