// Making and finding the precompiled prelude.
#include "prelude_header.h"

#include <sys/stat.h>
#include <unistd.h>

#include "digest.h"
#include "files.h"
#include "launch.h"
#include "prelude_split.h"
#include "trundlet.h"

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

// Makes the parts in a folder of `work`; returns that folder, or empty when
// the compiler would not.
std::string makeParts(const Build& build, const std::string& work, bool split,
                      const std::string& declarations) {
  std::string folder = work + "/prelude";
  Parts parts = partsIn(folder, split);
  const std::string& header = split ? declarations : trundlet::prelude();
  if (::mkdir(folder.c_str(), 0700) != 0 || !writeFileAtomically(parts.header, header)) return "";
  if (!succeeded(runChild(precompileCommand(build.compiler, build.flags, parts.header,
                                            precompiledName(build.compiler, parts.header))))) {
    return "";
  }
  if (!split) return folder;
  std::string functions = folder + "/functions.cpp";
  if (!writeFileAtomically(functions, trundlet::prelude())) return "";
  bool made = succeeded(runChild(objectCommand(build.compiler, build.flags, functions, parts.object)));
  return made ? folder : "";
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
  bool there = ::access(precompiledName(build.compiler, parts.header).c_str(), R_OK) == 0 &&
               (!split || ::access(parts.object.c_str(), R_OK) == 0);
  if (there) {
    touch(folder);
    return parts;
  }
  std::string made = makeParts(build, work, split, declarations);
  return !made.empty() && cache.publish(made, "preludes", key) ? parts : Parts{};
}

}  // namespace trundlet_run
