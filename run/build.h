// What decides a script's program, the key it is cached under, and making it:
// the prelude precompiled once per compiler and flags, then the script's own
// code compiled against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cache.h"
#include "compiler.h"
#include "entry.h"
#include "problem.h"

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
// so that a cached run starts no compiler; a record that is not as it was
// written is replaced with one warning. A problem when the compiler cannot
// tell its version.
support::Problem identify(const Cache& cache, Build& build);

// The name of the program in the cache: a digest, keyed with the cache's
// secret, of the translation (so of the script and of what the translator
// made of it), the translator's version, the compiler and all flags, a flag
// that names a file with that file's identity (path, device, inode, size, time).
std::string programKey(const Cache& cache, const Build& build);

enum class Made {
  program,  // `program` holds it
  failed,   // after an error line
  noRoom,   // the cache has no room to build in: `noRoom` says why
};

// True when `build` compiles as another machine or user would compile it,
// so that a compile cache they share hits: through a launcher, without the
// user's flags and not for the debugger.
bool sharedCompile(const Build& build);

// Compiles the program into the cache as programs/KEY, replacing a damaged
// one, and evicts what the cap leaves no room for. The compiler's messages
// go to standard error. Nothing is cached of a compile that fails.
//
// A shared compile takes the whole translation (no precompiled prelude, a
// file of this cache alone), compiled in the work folder under names that
// do not depend on it, and linked in a second step that does not go through
// the launcher. A compile with the user's flags or for the debugger stays
// one step, through the launcher when there is one.
Made makeProgram(const Cache& cache, const Build& build, const std::string& script,
                 const std::string& key, std::uint64_t cap, Entry& program,
                 support::Problem& noRoom);

}  // namespace trundlet_run
