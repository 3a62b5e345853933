// The folder of a path, read as dirname(3) reads it, and the standard
// descriptors held in place of closed ones.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "parent_folder.h"
#include "standard_streams.h"

namespace {

TEST(ParentFolder, AsDirnameReadsIt) {
  const std::pair<const char*, const char*> cases[] = {
      // No slash: the working folder.
      {"", "."}, {"name", "."}, {"name/", "."}, {".", "."},
      // At the top.
      {"/", "/"}, {"//", "/"}, {"/name", "/"}, {"/name/", "/"}, {"//name", "/"},
      // Deeper: the slashes between the two go, and those at the end.
      {"a/b", "a"}, {"a//b", "a"}, {"a/b/", "a"}, {"/a/b", "/a"}, {"/a/b//", "/a"},
      {"./a", "."}, {"../a", ".."}, {"a/.", "a"}, {"/a/b/c", "/a/b"},
  };
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(support::parentFolder(path), folder) << '"' << path << '"';
  }
}

// In a child of its own, as a program's main would: the closed descriptors
// are held, a write to standard output or error and a read of standard input
// fail as on a closed one, and the next file opened takes none of them.
TEST(StandardDescriptors, ClosedOnesAreHeldAndWritesToThemFail) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    support::HeldDescriptors held = support::holdStandardDescriptors();
    bool told = held.input && held.output && held.errors;
    char byte = 0;
    bool fails = ::write(STDOUT_FILENO, "x", 1) < 0 && errno == EBADF &&
                 ::write(STDERR_FILENO, "x", 1) < 0 && errno == EBADF &&
                 ::read(STDIN_FILENO, &byte, 1) < 0 && errno == EBADF;
    int next = ::open("/dev/null", O_RDONLY);
    ::_exit(told && fails && next > STDERR_FILENO ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(support::errorLine("prog", "it failed"), "prog: error: it failed\n");
  EXPECT_EQ(support::errorLine("prog", "careful", support::Severity::warning),
            "prog: warning: careful\n");
}

}  // namespace
