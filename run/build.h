// What decides a script's program, the key it is cached under, and making it:
// the prelude precompiled once per compiler and flags, then the script's own
// code compiled against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cache.h"
#include "compiler.h"

namespace trundlet_run {

struct Build {
  Compiler compiler;
  std::string identity;            // the compiler's: its path, its file, its --version
  std::vector<std::string> flags;  // the generated C++'s flags and the optimisation
  std::vector<std::string> extra;  // the user's --cxx-flag flags
  bool debug = false;              // built for the debugger (--debug)
  std::string cpp;                 // the translation, prelude first
};

// The flags that every generated file compiles with, then -O2, or -O0 -g
// for a program to debug.
std::vector<std::string> generatedFlags(bool debug);

// Sets the compiler's identity. What "--version" says is kept in the cache
// under the compiler file's own identity (path, device, inode, size, time),
// so that a cached run starts no compiler. False, with `problem` set, when
// the compiler cannot tell its version.
bool identify(const Cache& cache, Build& build, CompilerProblem& problem);

// The name of the program in the cache: a digest of the translation (so of
// the script and of what the translator made of it), the translator's
// version, the compiler and all flags, a flag that names a file with that
// file's identity (path, device, inode, size, time).
std::string programKey(const Build& build);

// Compiles the program into the cache as programs/KEY and evicts what the
// cap leaves no room for. The compiler's messages go to standard error;
// false, after an error line, when it fails: nothing is cached then.
//
// Through a launcher, the program compiles as another machine or user
// would compile it, so that a compile cache they share hits: the whole
// translation (no precompiled prelude, a file of this cache alone) compiled
// in the work folder under names that do not depend on it, and linked in a
// second step. A compile with the user's flags or for the debugger stays
// one step, as without a launcher.
bool makeProgram(const Cache& cache, const Build& build, const std::string& script,
                 const std::string& key, std::uint64_t cap);

}  // namespace trundlet_run
