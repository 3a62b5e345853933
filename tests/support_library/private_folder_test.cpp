// Private folders: the walk from "/" down and its checks, a link swapped in
// after the folder is open, and fresh temporary folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "private_folder.h"
#include "scratch_dir.h"
#include "tree_removal.h"

namespace {

using support::Folder;
using support::Problem;
using testing_support::ScratchDir;

// Giving a file to another user takes root, so the cases that do so are skipped without it.
bool asRoot() { return ::geteuid() == 0; }

struct Walked {
  const char* name;
  // Prepares the scratch folder S and returns the path to open in it.
  std::function<std::string(const std::string& S)> make;
  std::string message;  // "" for an open that succeeds; @ stands for S
  // The errno expected beside the message. A failure may have an empty message and be known by
  // this number alone, as a file in the folder's place is by ENOTDIR.
  int error = 0;
  bool needsRoot = false;
};

// With /tmp/s as the scratch folder, '@/file' becomes '/tmp/s/file'. Each search starts again at
// the front of the text, so `scratch` must hold no '@' itself or the loop would not end.
std::string withScratch(std::string text, const std::string& scratch) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, scratch);
  return text;
}

// The mode is set by chmod because the umask takes bits away from mkdir's: under 022, a folder
// asked for as 0777 would come out as 0755 and no longer be one that others may write. The path
// comes back so that a case can go on from it.
std::string folder(const std::string& path, mode_t mode) {
  ::mkdir(path.c_str(), 0700);
  ::chmod(path.c_str(), mode);
  return path;
}

TEST(PrivateFolder, WalkChecksEveryFolderOnTheWay) {
  const Walked cases[] = {
      // What opens.
      {"made with the folders above it", [](const std::string& S) { return S + "/a/b/cache"; }, ""},
      {"a folder of the user's that others may read, made private",
       [](const std::string& S) { return folder(S + "/open", 0755); }, ""},
      {"a sticky folder above, as /tmp",
       [](const std::string& S) { return folder(S + "/sticky", 01777) + "/cache"; }, ""},
      {"a link above of the user's own",
       [](const std::string& S) {
         // The link's target is relative, so it is read from S: S/link/cache is S/real/cache.
         folder(S + "/real", 0755);
         ::symlink("real", (S + "/link").c_str());
         return S + "/link/cache";
       },
       ""},
      // What does not.
      {"the folder a link",
       [](const std::string& S) {
         ::symlink("/tmp", (S + "/cache").c_str());
         return S + "/cache";
       },
       "it is a symbolic link"},
      {"the folder writable by others",
       [](const std::string& S) { return folder(S + "/cache", 0770); },
       "it is writable by other users"},
      {"a file in its place",
       [](const std::string& S) {
         ::close(::creat((S + "/cache").c_str(), 0600));
         return S + "/cache";
       },
       "", ENOTDIR},
      {"a file above",
       [](const std::string& S) {
         ::close(::creat((S + "/file").c_str(), 0600));
         return S + "/file/cache";
       },
       "'@/file'", ENOTDIR},
      {"a folder above that others may write",
       [](const std::string& S) { return folder(S + "/shared", 0777) + "/cache"; },
       "other users may rename or replace '@/shared'"},
      {"a folder above of another user's",
       [](const std::string& S) {
         // Mode 0755 lets nobody but the owner write here, so it is the owner alone that gets this
         // folder refused.
         folder(S + "/theirs", 0755);
         ::chown((S + "/theirs").c_str(), 65534, 65534);
         return S + "/theirs/cache";
       },
       "other users may rename or replace '@/theirs'", 0, true},
      {"a link above of another user's",
       [](const std::string& S) {
         // The folder behind the link stays root's and closed to other writers, which leaves the
         // link's owner as the only ground for refusal. lchown changes the link itself, where
         // chown would follow it and give away the folder instead.
         folder(S + "/real", 0755);
         ::symlink("real", (S + "/link").c_str());
         ::lchown((S + "/link").c_str(), 65534, 65534);
         return S + "/link/cache";
       },
       "other users may rename or replace '@/link'", 0, true},
      {"the folder another user's",
       [](const std::string& S) {
         folder(S + "/cache", 0700);
         ::chown((S + "/cache").c_str(), 65534, 65534);
         return S + "/cache";
       },
       "it belongs to another user", 0, true},
  };
  for (const Walked& walked : cases) {
    SCOPED_TRACE(walked.name);
    if (walked.needsRoot && !asRoot()) continue;
    // Each case starts from an empty folder, since several of them use the same names, such as
    // cache and link.
    ScratchDir scratch;
    std::string path = walked.make(scratch.path());
    Folder opened;
    Problem problem = support::openPrivateFolder(path, opened);
    EXPECT_EQ(problem.message, withScratch(walked.message, scratch.path()));
    EXPECT_EQ(problem.error, walked.error);
    // For a refused path the message and number are all there is to compare; what follows needs an
    // open folder.
    if (problem) continue;
    struct stat byDescriptor {};
    struct stat byPath {};
    ASSERT_EQ(::fstat(opened.fd.get(), &byDescriptor), 0);
    // stat follows links, so in the case with a link above, this finds the folder behind it, which
    // must be the one that the descriptor holds.
    ASSERT_EQ(::stat(path.c_str(), &byPath), 0);
    EXPECT_EQ(byDescriptor.st_ino, byPath.st_ino);
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0700, also for
    // the folder that was there before with 0755.
    EXPECT_EQ(byDescriptor.st_mode & 07777, 0700u);
    EXPECT_EQ(opened.path, path);
  }
}

// Once open, the folder is the one checked: moving it away and putting a
// link in its place redirects nothing.
TEST(PrivateFolder, ALinkSwappedInAfterTheOpenChangesNothing) {
  ScratchDir scratch;
  Folder opened;
  // Neither home nor cache exists yet; the open makes both.
  ASSERT_FALSE(support::openPrivateFolder(scratch / "home/cache", opened));
  ASSERT_EQ(::rename((scratch / "home").c_str(), (scratch / "moved").c_str()), 0);
  folder(scratch / "elsewhere", 0700);
  folder(scratch / "elsewhere/cache", 0700);
  // From now on the old path, home/cache, leads to elsewhere/cache, while the descriptor still
  // holds what is now moved/cache.
  ASSERT_EQ(::symlink("elsewhere", (scratch / "home").c_str()), 0);
  // The file is made relative to the descriptor, so home is not looked up again.
  int made = ::openat(opened.fd.get(), "file", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  ASSERT_GE(made, 0);
  ::close(made);
  EXPECT_EQ(::access((scratch / "moved/cache/file").c_str(), F_OK), 0);
  EXPECT_NE(::access((scratch / "elsewhere/cache/file").c_str(), F_OK), 0);
}

// Temporary folders: fresh, private, in TMPDIR only where others cannot
// move them away, and removed whole.
TEST(PrivateFolder, TemporaryFolders) {
  ScratchDir scratch;
  const char* before = std::getenv("TMPDIR");
  // A copy, because setenv may change or free the text that getenv pointed to; after that,
  // `before` only tells whether the variable was set.
  std::string kept = before ? before : "";
  ::setenv("TMPDIR", scratch.path().c_str(), 1);
  support::TemporaryFolder first, second;
  ASSERT_FALSE(support::makeTemporaryFolder("test", first));
  // The same prefix a second time, while the first folder still exists, must give another name.
  ASSERT_FALSE(support::makeTemporaryFolder("test", second));
  EXPECT_NE(first.name, second.name);
  EXPECT_EQ(first.name.rfind("test-", 0), 0u);
  struct stat info {};
  ASSERT_EQ(::fstat(first.folder.fd.get(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ::close(::openat(first.folder.fd.get(), "inside", O_WRONLY | O_CREAT, 0600));
  // Kept apart from `first`, which is handed to the removal, so that the check afterwards does not
  // depend on what is left in it.
  std::string name = first.name;
  EXPECT_FALSE(support::removeTemporaryFolder(first));
  EXPECT_NE(::access((scratch / name).c_str(), F_OK), 0);

  ::chmod(scratch.path().c_str(), 0777);
  // The scratch folder is now 0777 without the sticky bit, so others could rename what is in it;
  // the walk above accepts 01777, where that bit prevents this.
  support::TemporaryFolder refused;
  Problem problem = support::makeTemporaryFolder("test", refused);
  EXPECT_EQ(problem.message, "other users may rename or replace '" + scratch.path() + "'");
  EXPECT_FALSE(refused.folder.fd.valid());
  ::chmod(scratch.path().c_str(), 0700);
  support::removeTemporaryFolder(second);
  // A variable that was not set is unset again rather than left empty, since later tests in this
  // process share the environment.
  if (before) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
