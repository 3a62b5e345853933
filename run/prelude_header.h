// The prelude that opens every generated file, made once per compiler and
// flags in the cache: its declarations as a precompiled header and its
// functions as an object file. A new script then compiles only its own
// code; reading <iostream> and <string> and compiling the prelude's
// functions were two thirds of its compile.
#pragma once

#include "build.h"
#include "cache.h"
#include "compiler.h"
#include "entry.h"

namespace trundlet_run {

// The prelude's parts for a compile: its entry, held while the compile runs,
// and its files as the compile names them (through kPartsDescriptor).
struct Prelude {
  Entry entry;
  Parts parts;
};

// The prelude's parts for compiling `build`, made under preludes/KEY through
// `work` when they are missing or damaged. No parts when there are user's
// flags (a header's compile cannot take them all as they are), for a shared
// compile (the parts are files of this cache alone, which no compile cache
// shared with others could match), when the translation does not start with
// the prelude, in a temporary folder (which goes after this run), or when
// the compiler would not make them: the program then compiles whole.
Prelude preludeFor(const Cache& cache, const Build& build, const WorkFolder& work);

// After a compile with `prelude` failed: when one of its files does not
// match its digest, warns once, makes it again and returns true with
// `prelude` the new parts, for the compile to be tried again.
bool repairedPrelude(const Cache& cache, const Build& build, const WorkFolder& work,
                     Prelude& prelude);

}  // namespace trundlet_run
