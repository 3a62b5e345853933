// Damaged cache entries: each is found before it is used, warned about once
// and built again, and the run after it is a cached run again.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>

#include "runner_fixture.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::writeFile;

struct Damage {
  const char* name;
  std::function<bool(const std::string& entry)> make;  // damages the entry
  // The warning, after the entry's path, or "" for none; @pch: the precompiled header's name.
  std::string says;
  bool needsRoot = false;  // only root can do such damage
};

// The runner's own lines in `err`, which may hold a compiler's messages too.
std::vector<std::string> runnerLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream text(err);
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("trundlet-run: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Keeps `path`'s first `eighths` eighths.
bool resize(const std::string& path, std::uintmax_t eighths) {
  std::error_code error;
  fs::resize_file(path, fs::file_size(path) / 8 * eighths, error);
  return !error;
}

// Inverts every 4096th byte from the first on: the size stays.
bool corrupt(const std::string& path) {
  std::string bytes = readFile(path);
  for (std::size_t at = 0; at < bytes.size(); at += 4096) bytes[at] = static_cast<char>(~bytes[at]);
  return !bytes.empty() && writeFile(path, bytes);
}

// Moves `path` to `elsewhere` and puts a link to it in its place.
bool linkedFromElsewhere(const std::string& path, const std::string& elsewhere) {
  std::error_code error;
  fs::rename(path, elsewhere, error);
  return !error && ::symlink(elsewhere.c_str(), path.c_str()) == 0;
}

bool asRoot() { return ::geteuid() == 0; }

// The precompiled header of a prelude's entry: .gch or .pch by compiler.
std::string precompiledIn(const std::string& entry) {
  for (const std::string& name : namesIn(entry)) {
    if (name.rfind("prelude.h.", 0) == 0) return entry + "/" + name;
  }
  return entry + "/prelude.h.gch";
}

class DamageTest : public RunnerTest {
 protected:
  // The path of the one entry in the cache's `area`.
  std::string onlyEntry(const std::string& area) {
    std::vector<std::string> names = inCache(area);
    EXPECT_EQ(names.size(), 1u) << area;
    return names.empty() ? "" : cache_ + "/trundlet/" + area + "/" + names[0];
  }

  // Damages the one entry of `area` for each case, then runs `script`
  // (made anew for each case with `fresh`, when it takes a compile for the
  // damage to show): the program's output, one warning, and a cached run after.
  void check(const std::vector<Damage>& cases, const std::string& area, bool fresh) {
    ASSERT_EQ(run({helloPath()}).out, "Hello, world!\n");
    int number = 0;
    for (const Damage& damage : cases) {
      SCOPED_TRACE(damage.name);
      std::string entry = area.empty() ? cache_ + "/trundlet/key" : onlyEntry(area);
      if (damage.needsRoot && !asRoot()) {
        std::cout << "skipped: " << damage.name << " (needs root)\n";
        continue;
      }
      std::string says = damage.says;
      if (says.rfind("@pch", 0) == 0) {
        says.replace(0, 4, "'" + fs::path(precompiledIn(entry)).filename().string() + "'");
      }
      ASSERT_TRUE(damage.make(entry));
      std::string text = std::to_string(++number);
      std::string path =
          fresh ? script("new" + text + ".trd", "ENTRY\nF_PRINT " + text + "\n") : helloPath();
      std::string out = fresh ? text : "Hello, world!\n";
      ProcessResult repaired = run({path});
      EXPECT_EQ(repaired.out, out);
      EXPECT_EQ(repaired.status, 0);
      std::vector<std::string> warned;
      if (!says.empty()) {
        warned.push_back("trundlet-run: warning: replacing the damaged cache entry '" + entry +
                         "': " + says);
      }
      EXPECT_EQ(runnerLines(repaired.err), warned) << repaired.err;
      int compiled = compiles();
      ProcessResult again = run({path});
      EXPECT_EQ(again.out, out);
      EXPECT_EQ(again.err, "");
      EXPECT_EQ(compiles(), compiled);
      EXPECT_EQ(inCache("work"), std::vector<std::string>{});
    }
  }
};

// A program's entry: a short or empty program would die of SIGSEGV, a
// link or another user's file would run what someone else put there.
TEST_F(DamageTest, ProgramEntries) {
  std::string elsewhere = scratch_ / "elsewhere";
  const std::vector<Damage> cases = {
      {"program truncated to half",
       [](const std::string& entry) { return resize(entry + "/program", 4); },
       "'program': it is not of the size recorded"},
      {"program emptied", [](const std::string& entry) { return resize(entry + "/program", 0); },
       "'program': it is not of the size recorded"},
      {"a folder in the program's place",
       [](const std::string& entry) {
         std::string program = entry + "/program";
         return ::unlink(program.c_str()) == 0 && ::mkdir(program.c_str(), 0700) == 0;
       },
       "'program': it is not a regular file"},
      {"a link in the program's place, to a copy of it",
       [&](const std::string& entry) { return linkedFromElsewhere(entry + "/program", elsewhere); },
       "'program': it is a symbolic link"},
      {"a link in the entry's place, to a copy of it",
       [&](const std::string& entry) {
         fs::remove_all(elsewhere);
         return linkedFromElsewhere(entry, elsewhere);
       },
       "it is a symbolic link"},
      {"a file in the entry's place",
       [](const std::string& entry) { return fs::remove_all(entry) > 0 && writeFile(entry, "x"); },
       "it is not a folder"},
      // Missing is not damaged: built again without a word.
      {"the program missing",
       [](const std::string& entry) { return ::unlink((entry + "/program").c_str()) == 0; }, ""},
      {"the record missing",
       [](const std::string& entry) { return ::unlink((entry + "/record").c_str()) == 0; }, ""},
      {"the record not as written",
       [](const std::string& entry) {
         return writeFile(entry + "/record", "trundlet-run entry 2\n1 x program\n");
       },
       "'record': it is not as it was written"},
      // Root may put a file of another user's in place; the user cannot.
      {"the program another user's",
       [](const std::string& entry) {
         return ::chown((entry + "/program").c_str(), 65534, 65534) == 0;
       },
       "'program': it belongs to another user", true},
      {"the entry another user's",
       [](const std::string& entry) { return ::chown(entry.c_str(), 65534, 65534) == 0; },
       "it belongs to another user", true},
  };
  check(cases, "programs", false);
}

// The prelude's entry, which every new script compiles with: damaged, it
// would make every new script fail to compile.
TEST_F(DamageTest, PreludeEntries) {
  const std::vector<Damage> cases = {
      {"functions.o emptied",
       [](const std::string& entry) { return resize(entry + "/functions.o", 0); },
       "'functions.o': it is not of the size recorded"},
      {"functions.o truncated to half",
       [](const std::string& entry) { return resize(entry + "/functions.o", 4); },
       "'functions.o': it is not of the size recorded"},
      {"the precompiled header truncated to half",
       [](const std::string& entry) { return resize(precompiledIn(entry), 4); },
       "@pch: it is not of the size recorded"},
      {"the precompiled header emptied",
       [](const std::string& entry) { return resize(precompiledIn(entry), 0); },
       "@pch: it is not of the size recorded"},
      // Of the right size, found by its digest once the link fails.
      {"functions.o corrupted",
       [](const std::string& entry) { return corrupt(entry + "/functions.o"); },
       "'functions.o': it does not match its digest"},
  };
  check(cases, "preludes", true);
}

// What a compiler said of itself, and the secret that keys every name.
TEST_F(DamageTest, Records) {
  // Changes line `line` of a record, and nothing else.
  auto changeLine = [](std::size_t line) {
    return [line](const std::string& entry) {
      std::vector<std::string> lines;
      std::istringstream text(readFile(entry));
      for (std::string each; std::getline(text, each);) lines.push_back(each);
      if (lines.size() <= line) return false;
      lines[line] = lines[line] == "gcc"     ? "clang"
                    : lines[line] == "clang" ? "gcc"
                                             : lines[line] + "0";
      std::string changed;
      for (const std::string& each : lines) changed += each + "\n";
      return writeFile(entry, changed);
    };
  };
  const std::vector<Damage> compilerCases = {
      {"a compiler record of another kind of compiler", changeLine(1),
       "it is not as it was written"},
      {"a compiler record of another version", changeLine(2), "it is not as it was written"},
      {"a compiler record of another linker", changeLine(3), "it is not as it was written"},
      {"a compiler record emptied", [](const std::string& entry) { return writeFile(entry, ""); },
       "it is not as it was written"},
  };
  check(compilerCases, "compilers", false);
  const std::vector<Damage> secretCases = {
      {"the secret not as written", [](const std::string& key) { return writeFile(key, "1234\n"); },
       "it is not as it was written"},
      {"a folder in the secret's place",
       [](const std::string& key) {
         return ::unlink(key.c_str()) == 0 && ::mkdir(key.c_str(), 0700) == 0;
       },
       "it is not a regular file"},
  };
  check(secretCases, "", false);
}

}  // namespace
}  // namespace runner_test
