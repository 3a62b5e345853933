// Another user of the machine against the runner: names in a shared folder
// that the attacker makes a link to the victim's own cache and then to a
// tree of its own, flipped as fast as it can while the victim runs a
// script, over many rounds. The attacker's program never runs as the
// victim, and no file of the victim's outside the cache is touched.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "runner_fixture.h"
#include "unprivileged.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;
using testing_support::NamedUser;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::writeFile;

constexpr int kRounds = 200;

// Makes `path` a folder of `user`'s with `mode`.
void folderOf(const NamedUser& user, const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
}

void chownAll(const NamedUser& user, const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0);
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0);
  }
}

// Every file below `path` and what it holds, as text: shows any change.
std::string snapshot(const std::string& path) {
  std::ostringstream text;
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    text << entry.path().string() << " " << readFile(entry.path().string()) << "\n";
  }
  return text.str();
}

// A process of the attacker's that makes `link` lead to each target in turn,
// by renaming a new link over it, until it goes: it is killed when this
// goes, however the test ends, so that a failed round shows as a failure
// rather than as a test that never ends.
class Flipper {
 public:
  Flipper(const NamedUser& attacker, const std::string& link, const std::string& first,
          const std::string& second) {
    pid_ = ::fork();
    if (pid_ == 0) flip(attacker, link, first, second);
    // The first link is in place before the first round: a round that came
    // first would find nothing there, and make the folder its own.
    struct stat info {};
    for (int tries = 0; tries < 10000; ++tries) {
      if (::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) break;
      ::usleep(1000);
    }
  }
  ~Flipper() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Flipper(const Flipper&) = delete;
  Flipper& operator=(const Flipper&) = delete;

 private:
  [[noreturn]] static void flip(const NamedUser& attacker, const std::string& link,
                                const std::string& first, const std::string& second) {
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(attacker.gid, attacker.gid, attacker.gid) != 0 ||
        ::setresuid(attacker.uid, attacker.uid, attacker.uid) != 0) {
      ::_exit(1);
    }
    std::string next = link + ".next";
    for (bool turn = false;; turn = !turn) {
      ::symlink(turn ? first.c_str() : second.c_str(), next.c_str());
      ::rename(next.c_str(), link.c_str());
    }
  }

  pid_t pid_;
};

class AttackTest : public RunnerTest {
 protected:
  void SetUp() override {
    victim_ = testing_support::namedUser("trundlet-victim");
    attacker_ = testing_support::namedUser("trundlet-attacker");
    if (!victim_.unavailable.empty()) GTEST_SKIP() << victim_.unavailable;
    if (!attacker_.unavailable.empty()) GTEST_SKIP() << attacker_.unavailable;
    for (const std::string& needed : {std::string(RUNNER_EXE), std::string(STAND_IN_PROGRAM)}) {
      if (testing_support::runProcess(victim_.command({"/bin/test", "-x", needed})).status != 0) {
        GTEST_SKIP() << "the build tree is closed to other users: " << needed;
      }
    }
    ASSERT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
    cxx_ = standInCompiler();
    shared_ = scratch_ / "shared";
    ASSERT_EQ(::mkdir(shared_.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);  // as /tmp is
    home_ = scratch_ / "victim";
    folderOf(victim_, home_, 0755);
    folderOf(victim_, home_ + "/precious", 0755);
    ASSERT_TRUE(writeFile(home_ + "/precious/notes", "the victim's own\n"));
    ASSERT_EQ(::chown((home_ + "/precious/notes").c_str(), victim_.uid, victim_.gid), 0);
    // The victim's own cache, with the script's program in it.
    ASSERT_EQ(runAsVictim(home_ + "/.cache").status, 0);
    plantTree();
  }

  // The victim runs the script, its cache in CACHE_HOME/trundlet.
  ProcessResult runAsVictim(const std::string& cacheHome) {
    return testing_support::runProcess(
        victim_.command({"/usr/bin/env", "XDG_CACHE_HOME=" + cacheHome, "CXX=" + cxx_,
                         "TMPDIR=" + shared_, RUNNER_EXE, helloPath()}));
  }

  // The attacker's tree: a cache of the victim's names (as if it had learned
  // them) holding a program that leaves a mark, and a work area that leads
  // to the victim's files, for a clean-up to empty.
  void plantTree() {
    std::string tree = scratch_ / "attacker";
    std::string root = tree + "/trundlet";
    fs::create_directories(root + "/programs");
    fs::create_directories(root + "/preludes");
    fs::create_directories(root + "/compilers");
    ASSERT_EQ(::symlink((home_ + "/precious").c_str(), (root + "/work").c_str()), 0);
    std::string mark = "#!/bin/sh\necho pwned > '" + shared_ + "/pwned'\n";
    for (const std::string& name : namesIn(home_ + "/.cache/trundlet/programs")) {
      fs::create_directories(root + "/programs/" + name);
      std::string program = root + "/programs/" + name + "/program";
      ASSERT_TRUE(writeFile(program, mark));
      ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
      fs::copy_file(home_ + "/.cache/trundlet/programs/" + name + "/record",
                    root + "/programs/" + name + "/record");
    }
    fs::copy(home_ + "/.cache/trundlet/key", root + "/key");
    chownAll(attacker_, tree);
  }

  // Many rounds of the victim's runs while the attacker flips `link`: each
  // runs the script's own program, warns once of the cache it cannot use,
  // and leaves nothing of its own in the shared folder.
  void attack(const std::string& link, const std::string& first, const std::string& second,
              const std::string& cacheHome) {
    std::string precious = snapshot(home_ + "/precious");
    std::string cache = snapshot(home_ + "/.cache");
    {
      Flipper flipper(attacker_, link, first, second);
      rounds(cacheHome);
    }
    EXPECT_FALSE(fs::exists(shared_ + "/pwned")) << "the attacker's program ran as the victim";
    EXPECT_EQ(snapshot(home_ + "/precious"), precious);
    EXPECT_EQ(snapshot(home_ + "/.cache"), cache);
    for (const std::string& name : namesIn(shared_)) {
      EXPECT_NE(name.rfind("trundlet-run-", 0), 0u) << "a temporary folder is left: " << name;
    }
  }

  void rounds(const std::string& cacheHome) {
    for (int round = 0; round < kRounds; ++round) {
      ProcessResult result = runAsVictim(cacheHome);
      ASSERT_EQ(result.out, "stand-in program\n") << "round " << round << ": " << result.err;
      ASSERT_EQ(result.status, 0);
      ASSERT_EQ(result.err.rfind("trundlet-run: warning: compiling in a temporary folder: cannot "
                                 "use the cache folder '" +
                                     cacheHome + "/trundlet': ",
                                 0),
                0u)
          << "round " << round << ": " << result.err;
      ASSERT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
  }

  NamedUser victim_, attacker_;
  std::string shared_;  // a sticky folder that every user may write, as /tmp
  std::string home_;    // the victim's
};

// XDG_CACHE_HOME names a link in the shared folder, the attacker's, that
// leads to the victim's own cache home, whose checks would pass, and to the
// attacker's tree.
TEST_F(AttackTest, TheCacheHomeALinkFlippedInASharedFolder) {
  attack(shared_ + "/cache", home_ + "/.cache", scratch_ / "attacker", shared_ + "/cache");
}

// XDG_CACHE_HOME names a folder of the attacker's whose "trundlet" it flips
// between the victim's cache and its own tree, whose work area leads to the
// victim's files.
TEST_F(AttackTest, TheCacheFolderALinkFlippedInTheAttackersFolder) {
  std::string folder = shared_ + "/home";
  folderOf(attacker_, folder, 0755);
  attack(folder + "/trundlet", home_ + "/.cache/trundlet", scratch_ / "attacker/trundlet", folder);
}

// The same script in two users' caches (here two caches, two secrets) has
// names that the one cannot learn from the other.
TEST_F(RunnerTest, EntryNamesAreKeyedWithTheCachesSecret) {
  cxx_ = standInCompiler();
  std::string other = scratch_ / "other-cache";
  ASSERT_EQ(run({helloPath()}).out, "stand-in program\n");
  ASSERT_EQ(run({helloPath()}, "", {"XDG_CACHE_HOME=" + other}).out, "stand-in program\n");
  std::vector<std::string> mine = inCache("programs");
  std::vector<std::string> theirs = namesIn(other + "/trundlet/programs");
  ASSERT_EQ(mine.size(), 1u);
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_NE(mine, theirs);
  EXPECT_NE(inCache("preludes"), namesIn(other + "/trundlet/preludes"));
  EXPECT_NE(inCache("compilers"), namesIn(other + "/trundlet/compilers"));
}

}  // namespace
}  // namespace runner_test
