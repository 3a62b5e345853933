// Making and finding the precompiled prelude.
#include "prelude_header.h"

#include <sys/stat.h>
#include <unistd.h>

#include "digest.h"
#include "files.h"
#include "trundlet.h"
#include "launch.h"

namespace trundlet_run {
namespace {

constexpr std::string_view kPreludeFormat = "trundlet-run prelude 1";

std::string preludeKey(const Build& build) {
  Digest digest;
  digest.add(kPreludeFormat).add(trundlet::prelude()).add(build.identity);
  digest.add(build.flags.size());
  for (const std::string& flag : build.flags) digest.add(flag);
  return digest.hex();
}

// Precompiles the prelude in a folder of `work`; returns that folder, or
// empty when the compiler would not.
std::string precompile(const Build& build, const std::string& work) {
  std::string folder = work + "/prelude";
  std::string header = folder + "/prelude.h";
  if (::mkdir(folder.c_str(), 0700) != 0 || !writeFileAtomically(header, trundlet::prelude())) {
    return "";
  }
  ChildEnd end = runChild(precompileCommand(build.compiler, build.flags, header,
                                            precompiledName(build.compiler, header)));
  return end.started && end.status == 0 ? folder : "";
}

}  // namespace

std::string preludeHeader(const Cache& cache, const Build& build, const std::string& work) {
  // The user's flags may be files, libraries or options with arguments of
  // their own, which a header's compile cannot take as they are: with any,
  // the program compiles whole.
  if (!build.extra.empty()) return "";
  if (build.cpp.compare(0, trundlet::prelude().size(), trundlet::prelude()) != 0) return "";
  std::string key = preludeKey(build);
  std::string header = cache.path("preludes", key) + "/prelude.h";
  if (::access(precompiledName(build.compiler, header).c_str(), R_OK) == 0) {
    touch(folderOf(header));
    return header;
  }
  std::string made = precompile(build, work);
  return !made.empty() && cache.publish(made, "preludes", key) ? header : "";
}

}  // namespace trundlet_run
