// The prelude that opens every generated file, made once per compiler and
// flags in the cache: its declarations as a precompiled header and its
// functions as an object file. A new script then compiles only its own
// code; reading <iostream> and <string> and compiling the prelude's
// functions were two thirds of its compile.
#pragma once

#include <string>

#include "build.h"
#include "cache.h"
#include "compiler.h"

namespace trundlet_run {

// The prelude's parts for compiling `build`, made under preludes/KEY through
// `work` when they are missing: the header to include in place of the
// prelude (its precompiled form beside it) and the object to link, when the
// header holds only declarations. No parts when there are user's flags (a
// header's compile cannot take them all as they are), when the translation
// does not start with the prelude, or when the compiler would not make them:
// the program then compiles whole.
Parts preludeParts(const Cache& cache, const Build& build, const std::string& work);

}  // namespace trundlet_run
