// The prelude that opens every generated file, as a precompiled header in the
// cache: made once per compiler and flags, it saves each new script most of
// its compile, which is reading <iostream> and <string>.
#pragma once

#include <string>

#include "build.h"
#include "cache.h"

namespace trundlet_run {

// The path of the header to include in place of the prelude when compiling
// `build`, its precompiled form beside it; made under preludes/KEY through
// `work` when it is missing. Empty when there are user's flags, the
// translation does not start with the prelude, or the header cannot be
// precompiled: the program then compiles whole.
std::string preludeHeader(const Cache& cache, const Build& build, const std::string& work);

}  // namespace trundlet_run
