// Keys and compiles.
#include "build.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "digest.h"
#include "files.h"
#include "launch.h"
#include "messages.h"
#include "prelude_header.h"
#include <trundlet/trundlet.h>

namespace trundlet_run {
namespace {

// Changes whenever the layout of the cache or the way keys are made changes.
constexpr std::string_view kCacheFormat = "trundlet-run cache 1";

// The script's file name with anything unusual replaced, as the name of the
// generated file that compiler messages about the prelude's lines show.
std::string sourceName(const std::string& script) {
  std::string name = script.substr(script.find_last_of('/') + 1);
  for (char& ch : name) {
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                 (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
    if (!plain) ch = '_';
  }
  return name + ".cpp";
}

// False, after an error line, when the compile did not make the program.
bool compiled(const ChildEnd& end, const Build& build, const std::string& script) {
  if (!end.started) {
    writeError("cannot run the C++ compiler " + inQuotes(build.compiler.path), end.error);
  } else if (end.status != 0) {
    writeError(inQuotes(script) + " did not compile");
  }
  return end.started && end.status == 0;
}

// A digest of `path` and of what changes with its file: the device and inode
// (a file replaced through a rename), the size and the time of the last write.
std::string fileIdentity(const std::string& path, const struct stat& info) {
  return Digest()
      .add(path)
      .add(static_cast<std::uint64_t>(info.st_dev))
      .add(static_cast<std::uint64_t>(info.st_ino))
      .add(static_cast<std::uint64_t>(info.st_size))
      .add(static_cast<std::uint64_t>(info.st_mtim.tv_sec))
      .add(static_cast<std::uint64_t>(info.st_mtim.tv_nsec))
      .hex();
}

// True when `build` compiles and links apart, in its work folder: a compile
// through a launcher that a cache can store and share.
bool sharedCompile(const Build& build) {
  return !build.compiler.launcher.empty() && build.extra.empty() && !build.debug;
}

// Makes `work`/program from `name`, the source in `work`.
ChildEnd compile(const Build& build, const Parts& parts, const std::string& work,
                 const std::string& name) {
  if (!sharedCompile(build)) {
    return runChild(compileCommand(build.compiler, build.flags, build.extra, parts,
                                   work + "/" + name, work + "/program"));
  }
  ChildEnd end = runChild(objectCommand(build.compiler, build.flags, name, "program.o"), nullptr,
                          Output::toErrors, work);
  if (!end.started || end.status != 0) return end;
  return runChild(linkCommand(build.compiler, "program.o", "program"), nullptr, Output::toErrors,
                  work);
}

}  // namespace

std::vector<std::string> generatedFlags(bool debug) {
  std::vector<std::string> flags = trundlet::generatedCxxFlags();
  if (debug) {
    flags.insert(flags.end(), {"-O0", "-g"});
  } else {
    const std::vector<std::string>& release = trundlet::generatedReleaseFlags();
    flags.insert(flags.end(), release.begin(), release.end());
  }
  return flags;
}

bool identify(const Cache& cache, Build& build, CompilerProblem& problem) {
  struct stat info {};
  if (::stat(build.compiler.path.c_str(), &info) != 0) {
    problem = {"cannot run the C++ compiler " + inQuotes(build.compiler.path), errno};
    return false;
  }
  std::string file = fileIdentity(build.compiler.path, info);
  std::string known = cache.path("compilers", file);
  std::string said;
  // The record: "g" or "c" (GCC or clang), the digest of --version, a line
  // feed and the linker flag.
  if (!readSmallFile(known, said) || said.size() < 34 || said[33] != '\n') {
    std::string version;
    if (!askVersion(build.compiler, version, problem)) return false;
    // A temporary folder is for one compile: the probe would cost more than it saves.
    if (!cache.temporary()) build.compiler.linker = fasterLinker(build.compiler, folderOf(known));
    said = (build.compiler.clang ? "c" : "g") + Digest().add(version).hex() + "\n" +
           build.compiler.linker;
    writeFileAtomically(known, said);  // only saves time next run: a failure does no harm
  }
  build.compiler.clang = said[0] == 'c';
  build.compiler.linker = said.substr(34);
  build.identity = file + said;
  return true;
}

std::string programKey(const Build& build) {
  Digest digest;
  digest.add(kCacheFormat).add(TRUNDLET_VERSION).add(build.cpp).add(build.identity);
  digest.add(build.flags.size());
  for (const std::string& flag : build.flags) digest.add(flag);
  for (const std::string& flag : build.extra) {
    // A flag that names a file (a source file of the user's) stands for its contents too.
    struct stat info {};
    bool file = ::stat(flag.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    digest.add(flag).add(file ? fileIdentity(flag, info) : "");
  }
  return digest.hex();
}

bool makeProgram(const Cache& cache, const Build& build, const std::string& script,
                 const std::string& key, std::uint64_t cap) {
  std::string work = cache.makeWorkFolder();
  if (work.empty()) {
    writeError("cannot make a folder in " + inQuotes(cache.root()), errno);
    return false;
  }
  ChildTemporaryFolder compilersTemporaries(work);
  // Precompiling the prelude pays from the second script on, never in a
  // temporary folder that goes after this run.
  bool whole = cache.temporary() || sharedCompile(build);
  Parts parts = whole ? Parts{} : preludeParts(cache, build, work);
  std::string_view code = build.cpp;
  if (!parts.header.empty()) code.remove_prefix(trundlet::prelude().size());
  std::string name = sourceName(script), source = work + "/" + name;
  std::string made = work + "/program";
  bool ok = writeFileAtomically(source, code);
  if (!ok) writeError("cannot write " + inQuotes(source), errno);
  ok = ok && compiled(compile(build, parts, work, name), build, script);
  if (ok && !cache.publish(made, "programs", key)) {
    writeError("cannot put the program in " + inQuotes(cache.root()), errno);
    ok = false;
  }
  removeFolder(work);
  if (ok) cache.evict(cap, {cache.path("programs", key), folderOf(parts.header)});
  return ok;
}

}  // namespace trundlet_run
