// The C++ compiler that builds a script's program: which one, what it is,
// and its command lines, with or without the prelude's precompiled header.
#pragma once

#include <string>
#include <vector>

#include "problem.h"

namespace trundlet_run {

struct Compiler {
  // The command that compiles go through, such as ccache or distcc: the
  // words of TRUNDLET_CXX_LAUNCHER, then those of CXX before its last; none
  // for the compiler alone. Its first word is an absolute path.
  std::vector<std::string> launcher;
  std::string path;    // as named by CXX (its last word), or c++ as found on PATH; absolute
  bool clang = false;  // clang names its precompiled headers .pch, GCC .gch
  std::string linker;  // "-fuse-ld=NAME" for a linker faster than the default, or empty
};

// How long a compiler may take to tell its version.
constexpr int kVersionSeconds = 5;

// Finds the compiler: $CXX when it is set and not empty (a path, or a name
// looked up on PATH), else c++ on PATH; and its launcher. A CXX or a
// TRUNDLET_CXX_LAUNCHER that is not a program as a whole is taken as words:
// CXX="ccache g++" is g++ through ccache. A problem, with the message for
// "trundlet-run: error: ...", when the compiler or the launcher's command
// is not there.
support::Problem findCompiler(Compiler& compiler);

// Runs "COMPILER --version" in a process group of its own, for at most
// kVersionSeconds, and sets `version` to what it writes; also tells clang
// from GCC. A problem when it cannot be run, fails or takes too long.
support::Problem askVersion(Compiler& compiler, std::string& version);

// The fastest of the linkers mold, lld and gold that is on PATH and links a
// program with this compiler, as the flag that chooses it ("-fuse-ld=gold"),
// or empty for the default. The default linker takes a third of a small
// program's compile; the probe, in the folder open as `folder`, is made
// once per compiler.
std::string fasterLinker(const Compiler& compiler, int folder);

// The name that the compiler looks for beside `header` when a compile
// includes it: the header's precompiled form.
std::string precompiledName(const Compiler& compiler, const std::string& header);

// Compiles `header` into its precompiled form `output` with `flags`.
std::vector<std::string> precompileCommand(const Compiler& compiler,
                                           const std::vector<std::string>& flags,
                                           const std::string& header, const std::string& output);

// Compiles `source` into the object file `output` with `flags`. This and
// the other compiles go through the launcher; links do not.
std::vector<std::string> objectCommand(const Compiler& compiler,
                                       const std::vector<std::string>& flags,
                                       const std::string& source, const std::string& output);

// The parts of a program besides its own code: a header to include first
// and an object file to link, either of them empty when there is none.
struct Parts {
  std::string header;
  std::string object;
};

// Links the object file `object` into the program `output`, with the
// compiler's linker.
std::vector<std::string> linkCommand(const Compiler& compiler, const std::string& object,
                                     const std::string& output);

// Compiles and links `source` into the program `output` with `flags` and
// `parts`, with the compiler's linker. `extra` (the user's own flags) come
// after the source, so that libraries among them link, and after `flags`,
// so that theirs win; the warnings that `flags` turn off come after them
// again, so that -Wall does not warn of the generated code's own idioms.
std::vector<std::string> compileCommand(const Compiler& compiler,
                                        const std::vector<std::string>& flags,
                                        const std::vector<std::string>& extra, const Parts& parts,
                                        const std::string& source, const std::string& output);

}  // namespace trundlet_run
