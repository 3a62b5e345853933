// Keys and compiles.
#include "build.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

#include "digest.h"
#include "files.h"
#include "launch.h"
#include "messages.h"
#include "precompiled_prelude.h"
#include "prelude_header.h"
#include "record.h"

namespace trundlet_run {
namespace {

using support::Problem;

// Changes whenever the layout of the cache or the way keys are made changes.
constexpr std::string_view kCacheFormat = "trundlet-run cache 2";

const char kProgram[] = "program";   // the entry's folder in the work folder, and its file
const char kObject[] = "program.o";  // the program's own code, compiled apart from its link

// The script's file name with anything unusual replaced, as the name of the
// generated file that compiler messages about the prelude's lines show.
std::string sourceName(const std::string& script) {
  std::string name = script.substr(script.find_last_of('/') + 1);
  for (char& ch : name) {
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                 ch == '.' || ch == '_' || ch == '-';
    if (!plain) ch = '_';
  }
  return name + ".cpp";
}

// False, after an error line, when the compile did not make the program.
bool compiled(const ChildEnd& end, const Build& build, const std::string& script) {
  if (!end.started()) {
    writeError("cannot run the C++ compiler " + inQuotes(build.compiler.path), end.notStarted);
  } else if (end.status != 0) {
    writeError(inQuotes(script) + " did not compile");
  }
  return end.succeeded();
}

// A digest of `path` and of what changes with its file: the device and inode
// (a file replaced through a rename), the size and the time of the last write.
std::string fileIdentity(const Cache& cache, const std::string& path, const struct stat& info) {
  return cache.digest()
      .add(path)
      .add(static_cast<std::uint64_t>(info.st_dev))
      .add(static_cast<std::uint64_t>(info.st_ino))
      .add(static_cast<std::uint64_t>(info.st_size))
      .add(static_cast<std::uint64_t>(info.st_mtim.tv_sec))
      .add(static_cast<std::uint64_t>(info.st_mtim.tv_nsec))
      .hex();
}

// What the compiler says of itself, and the linker it links with.
Problem askCompiler(const Cache& cache, Compiler& compiler, CompilerFacts& facts) {
  std::string version;
  if (Problem problem = askVersion(compiler, version)) return problem;
  facts.clang = compiler.clang;
  facts.version = cache.digest().add(version).hex();
  // A temporary folder is for one compile: the probe would cost more than it saves.
  WorkFolder work(cache);
  if (!cache.temporary() && !work.make().failed()) facts.linker = fasterLinker(compiler, work.fd());
  return {};
}

// A write that failed in the cache for want of room is a full cache, for
// the run to go on in a temporary folder; otherwise an error line.
Made failedWrite(const Cache& cache, const std::string& context, const Problem& problem,
                 Problem& noRoom) {
  if (!cache.temporary() && (problem.error == ENOSPC || problem.error == EDQUOT)) {
    noRoom = problem;
    return Made::noRoom;
  }
  writeError(context, problem);
  return Made::failed;
}

// Compiles and links `source` in one call, with the parts of `prelude`.
ChildEnd compileWhole(const WorkFolder& work, const Build& build, const Prelude& prelude,
                      const std::string& source) {
  ChildSetup setup;
  setup.folder = work.fd();
  setup.parts = prelude.entry.usable() ? prelude.entry.folder() : -1;
  std::string program = std::string(kProgram) + "/" + kProgram;
  return runChild(compileCommand(build.compiler, build.flags, build.extra, prelude.parts,
                                 support::inDescriptor(kFolderDescriptor, source),
                                 support::inDescriptor(kFolderDescriptor, program)),
                  setup);
}

// Compiles `source` through the launcher and links it without, in two calls
// that work in the work folder, under names that do not depend on it.
ChildEnd compileApart(const WorkFolder& work, const Build& build, const std::string& source) {
  ChildSetup setup;
  setup.folder = work.fd();
  setup.inFolder = true;
  ChildEnd end = runChild(objectCommand(build.compiler, build.flags, source, kObject), setup);
  if (!end.succeeded()) return end;
  return runChild(linkCommand(build.compiler, kObject, std::string(kProgram) + "/" + kProgram),
                  setup);
}

// Writes the source into the work folder and compiles it, with the parts
// of `prelude`, into the folder that becomes the program's entry.
Problem compileIn(const WorkFolder& work, const Build& build, const Prelude& prelude,
                  const std::string& source, ChildEnd& end) {
  std::string_view code = build.cpp;
  if (!prelude.parts.header.empty()) code = support::afterPrelude(code);
  if (Problem problem = writeFileAt(work.fd(), source, code)) return problem;
  if (::mkdirat(work.fd(), kProgram, 0700) != 0 && errno != EEXIST) {
    int error = errno;
    return support::problemOf(error);
  }
  end = sharedCompile(build) ? compileApart(work, build, source)
                             : compileWhole(work, build, prelude, source);
  return {};
}

}  // namespace

bool sharedCompile(const Build& build) {
  return !build.compiler.launcher.empty() && build.extra.empty() && !build.debug;
}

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

Problem identify(const Cache& cache, Build& build) {
  struct stat info {};
  if (::stat(build.compiler.path.c_str(), &info) != 0) {
    int error = errno;
    return {"cannot run the C++ compiler " + inQuotes(build.compiler.path), error};
  }
  std::string file = fileIdentity(cache, build.compiler.path, info);
  int compilers = cache.area(Area::compilers);
  std::string text;
  Problem read = readSmallFileAt(compilers, file, text);
  CompilerFacts facts;
  if (read || !parseCompilerRecord(text, cache.digest(), facts)) {
    if (read.error != ENOENT) {
      warnDamaged(cache.pathOf(Area::compilers, file),
                  read ? read : Problem{"it is not as it was written", 0});
    }
    if (Problem problem = askCompiler(cache, build.compiler, facts)) return problem;
    // Only saves time next run: a failure does no harm.
    (void)writeFileAt(compilers, file, compilerRecord(facts, cache.digest()));
  }
  build.compiler.clang = facts.clang;
  build.compiler.linker = facts.linker;
  build.identity = file + (facts.clang ? "c" : "g") + facts.version + "\n" + facts.linker;
  return {};
}

std::string programKey(const Cache& cache, const Build& build) {
  Digest digest = cache.digest();
  digest.add(kCacheFormat).add(TRUNDLET_VERSION).add(build.cpp).add(build.identity);
  digest.add(build.flags.size());
  for (const std::string& flag : build.flags) digest.add(flag);
  for (const std::string& flag : build.extra) {
    // A flag that names a file (a source file of the user's) stands for its contents too.
    struct stat info {};
    bool file = ::stat(flag.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    digest.add(flag).add(file ? fileIdentity(cache, flag, info) : "");
  }
  return digest.hex();
}

Made makeProgram(const Cache& cache, const Build& build, const std::string& script,
                 const std::string& key, std::uint64_t cap, Entry& program, Problem& noRoom) {
  if (!cache.temporary() && (noRoom = cache.roomToBuild())) return Made::noRoom;
  WorkFolder work(cache);
  if (Problem problem = work.make()) {
    return failedWrite(cache, "cannot make a folder in " + inQuotes(cache.root()), problem, noRoom);
  }
  // Precompiling the prelude pays from the second script on.
  Prelude prelude = preludeFor(cache, build, work);
  std::string source = sourceName(script);
  ChildEnd end;
  Problem problem = compileIn(work, build, prelude, source, end);
  // A compile that fails with parts whose digests fail may fail for them.
  if (!problem && end.status != 0 && repairedPrelude(cache, build, work, prelude)) {
    problem = compileIn(work, build, prelude, source, end);
  }
  if (problem) return failedWrite(cache, "cannot write " + inQuotes(source), problem, noRoom);
  if (!compiled(end, build, script)) return Made::failed;
  problem =
      Entry::publish(cache, work.fd(), kProgram, {kProgram}, Area::programs, key, false, program);
  if (problem) {
    return failedWrite(cache, "cannot put the program in " + inQuotes(cache.root()), problem,
                       noRoom);
  }
  if (!cache.temporary()) cache.evict(cap);
  return Made::program;
}

}  // namespace trundlet_run
