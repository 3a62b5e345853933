// Making and finding the precompiled prelude.
#include "prelude_header.h"

#include <sys/stat.h>
#include <unistd.h>

#include "digest.h"
#include "files.h"
#include "launch.h"
#include "prelude_split.h"
#include <trundlet/trundlet.h>

namespace trundlet_run {
namespace {

constexpr std::string_view kPreludeFormat = "trundlet-run prelude 2";

std::string preludeKey(const Build& build) {
  Digest digest;
  digest.add(kPreludeFormat).add(trundlet::prelude()).add(build.identity);
  digest.add(build.flags.size());
  for (const std::string& flag : build.flags) digest.add(flag);
  return digest.hex();
}

// The parts as they are named in `folder`: the object only when the prelude
// splits into declarations and functions.
Parts partsIn(const std::string& folder, bool split) {
  return {folder + "/prelude.h", split ? folder + "/functions.o" : ""};
}

bool succeeded(const ChildEnd& end) { return end.started && end.status == 0; }

// Writes the header, and with `split` compiles the prelude's functions, in a
// folder of `work`; returns that folder, or empty when the compiler would not.
std::string makeSources(const Build& build, const std::string& work, bool split,
                        const std::string& declarations) {
  std::string folder = work + "/prelude";
  Parts parts = partsIn(folder, split);
  const std::string& header = split ? declarations : trundlet::prelude();
  if (::mkdir(folder.c_str(), 0700) != 0 || !writeFileAtomically(parts.header, header)) return "";
  if (!split) return folder;
  std::string functions = folder + "/functions.cpp";
  if (!writeFileAtomically(functions, trundlet::prelude())) return "";
  bool made = succeeded(runChild(objectCommand(build.compiler, build.flags, functions, parts.object)));
  return made ? folder : "";
}

// Precompiles the header where it is to stay, under a name of this run's
// own, then renames it into place. Clang's precompiled header names the path
// of its header, so it cannot be made in a work folder and moved.
bool precompileInPlace(const Build& build, const std::string& header) {
  std::string name = precompiledName(build.compiler, header);
  std::string temporary = name + "." + std::to_string(::getpid()) + ".tmp";
  bool made = succeeded(runChild(precompileCommand(build.compiler, build.flags, header, temporary)));
  made = made && ::rename(temporary.c_str(), name.c_str()) == 0;
  if (!made) ::unlink(temporary.c_str());
  return made;
}

}  // namespace

Parts preludeParts(const Cache& cache, const Build& build, const std::string& work) {
  const std::string& prelude = trundlet::prelude();
  if (!build.extra.empty() || build.cpp.compare(0, prelude.size(), prelude) != 0) return {};
  std::string declarations;
  bool split = declarationsOf(prelude, declarations);
  std::string key = preludeKey(build);
  std::string folder = cache.path("preludes", key);
  Parts parts = partsIn(folder, split);
  // The folder goes in complete with its header and object; the precompiled
  // header follows, made by the first run that finds it missing.
  if (::access(parts.header.c_str(), R_OK) != 0) {
    std::string made = makeSources(build, work, split, declarations);
    if (made.empty() || !cache.publish(made, "preludes", key)) return {};
  }
  bool precompiled = ::access(precompiledName(build.compiler, parts.header).c_str(), R_OK) == 0;
  if (!precompiled && !precompileInPlace(build, parts.header)) return {};
  touch(folder);
  return parts;
}

}  // namespace trundlet_run
