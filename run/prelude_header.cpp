// Making and finding the precompiled prelude.
#include "prelude_header.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

#include "descriptor.h"
#include "files.h"
#include "launch.h"
#include "messages.h"
#include "precompiled_prelude.h"
#include "tree_removal.h"

namespace trundlet_run {
namespace {

using support::Descriptor;

constexpr std::string_view kPreludeFormat = "trundlet-run prelude 3";
const char kMaking[] = "prelude";  // the entry's folder in the work folder while it is made

std::string preludeKey(const Cache& cache, const Build& build) {
  Digest digest = cache.digest();
  digest.add(kPreludeFormat).add(trundlet::prelude()).add(build.identity);
  digest.add(build.flags.size());
  for (const std::string& flag : build.flags) digest.add(flag);
  return digest.hex();
}

// The parts as a compile names them. The header's path is the same where it
// is made and where it is used: clang's precompiled header keeps the path of
// its header, and is used only beside it.
Parts partsOf(const Entry& entry) {
  Parts parts;
  parts.header = support::inDescriptor(kPartsDescriptor, support::kPreludeHeader);
  if (entry.file("functions.o") >= 0) {
    parts.object = support::inDescriptor(kPartsDescriptor, "functions.o");
  }
  return parts;
}

// Compiles `command` with the folder being made as its parts.
bool compiledIn(const std::vector<std::string>& command, const WorkFolder& work, int folder) {
  ChildSetup setup;
  setup.folder = work.fd();
  setup.parts = folder;
  return runChild(command, setup).succeeded();
}

// Writes the header, and compiles the functions (when the prelude splits
// into declarations and functions) and the precompiled header, in a folder
// of `work`; the names of the files made, or none when the compiler would not.
std::vector<std::string> makeParts(const Build& build, const WorkFolder& work) {
  const std::string& prelude = trundlet::prelude();
  bool split = !trundlet::preludeDeclarations().empty();
  support::removeTree(work.fd(), kMaking);  // an earlier try of this run's
  ::mkdirat(work.fd(), kMaking, 0700);
  Descriptor folder(::openat(work.fd(), kMaking, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid() ||
      writeFileAt(folder.get(), support::kPreludeHeader, support::preludeHeaderText())) {
    return {};
  }
  std::vector<std::string> names = {"prelude.h"};
  if (split) {
    if (writeFileAt(folder.get(), "functions.cpp", prelude).failed() ||
        !compiledIn(objectCommand(build.compiler, build.flags,
                                  support::inDescriptor(kPartsDescriptor, "functions.cpp"),
                                  support::inDescriptor(kPartsDescriptor, "functions.o")),
                    work, folder.get())) {
      return {};
    }
    ::unlinkat(folder.get(), "functions.cpp", 0);
    names.push_back("functions.o");
  }
  std::string header = support::inDescriptor(kPartsDescriptor, support::kPreludeHeader);
  if (!compiledIn(precompileCommand(build.compiler, build.flags, header,
                                    precompiledName(build.compiler, header)),
                  work, folder.get())) {
    return {};
  }
  names.push_back(precompiledName(build.compiler, support::kPreludeHeader));
  return names;
}

bool sameFolder(int fd, const struct stat* other) {
  struct stat info {};
  return other && ::fstat(fd, &info) == 0 && info.st_dev == other->st_dev &&
         info.st_ino == other->st_ino;
}

// Makes the prelude's entry, one run at a time: the others wait for it,
// rather than each make their own (some 30 MB and seconds of compiling).
// `damaged`: the folder of an entry whose digest failed, to be replaced.
Entry makeEntry(const Cache& cache, const Build& build, const WorkFolder& work,
                const std::string& key, const struct stat* damaged) {
  int area = cache.area(Area::preludes);
  if (!waitForLock(area, LOCK_EX)) return {};
  Entry entry = Entry::find(cache, Area::preludes, key);
  bool replace = entry.usable() && sameFolder(entry.folder(), damaged);
  if (!entry.usable() || replace) {
    if (entry.damage()) warnDamaged(cache.pathOf(Area::preludes, key), entry.damage());
    entry = Entry();
    std::vector<std::string> names = makeParts(build, work);
    if (!names.empty())
      Entry::publish(cache, work.fd(), kMaking, names, Area::preludes, key, replace, entry);
  }
  ::flock(area, LOCK_UN);
  return entry;
}

Prelude partsFor(Entry entry) {
  Prelude prelude;
  if (!entry.usable()) return prelude;
  entry.touch();
  prelude.parts = partsOf(entry);
  prelude.entry = std::move(entry);
  return prelude;
}

std::string keyIfPrecompiled(const Cache& cache, const Build& build) {
  if (cache.temporary() || !build.extra.empty() || sharedCompile(build) ||
      support::afterPrelude(build.cpp).size() == build.cpp.size()) {
    return "";
  }
  return preludeKey(cache, build);
}

}  // namespace

Prelude preludeFor(const Cache& cache, const Build& build, const WorkFolder& work) {
  std::string key = keyIfPrecompiled(cache, build);
  if (key.empty()) return {};
  Entry entry = Entry::find(cache, Area::preludes, key);
  if (!entry.usable()) entry = makeEntry(cache, build, work, key, nullptr);
  return partsFor(std::move(entry));
}

bool repairedPrelude(const Cache& cache, const Build& build, const WorkFolder& work,
                     Prelude& prelude) {
  if (!prelude.entry.usable()) return false;
  support::Problem damage = prelude.entry.checkDigests(cache);
  if (!damage) return false;
  std::string key = keyIfPrecompiled(cache, build);
  warnDamaged(cache.pathOf(Area::preludes, key), damage);
  struct stat damaged {};
  ::fstat(prelude.entry.folder(), &damaged);
  prelude = Prelude();  // let go of it, so that it can be replaced
  prelude = partsFor(makeEntry(cache, build, work, key, &damaged));
  return true;
}

}  // namespace trundlet_run
