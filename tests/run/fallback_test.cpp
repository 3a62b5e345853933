// A cache on a file system that is full, read-only or runs no programs: the
// run warns once and compiles in a private temporary folder. Each case
// mounts a small tmpfs of its own, in a mount namespace of its own, so that
// nothing is left mounted after it.
#include <sys/stat.h>
#include <unistd.h>

#include "runner_fixture.h"

namespace runner_test {
namespace {

using testing_support::ProcessResult;
using testing_support::runProcess;

const char kUnshare[] = "/usr/bin/unshare";

struct Mounted {
  const char* name;
  std::string options;  // the tmpfs's mount options
  std::string prepare;  // shell commands run after mounting, $2 the cache home
  std::string says;     // the warning after "cannot use the cache folder '...'", or ""
};

class FallbackTest : public RunnerTest {
 protected:
  // Why this machine cannot mount for the test, or "" when it can.
  std::string cannotMount() {
    if (::geteuid() != 0) return "mounting a file system of its own needs root";
    if (::access(kUnshare, X_OK) != 0) return "no unshare (util-linux)";
    ProcessResult probe = runProcess({kUnshare, "--mount", "--propagation", "private", "/bin/sh",
                                      "-c", "mount -t tmpfs tmpfs \"$0\"", temp_});
    return probe.status == 0 ? "" : "cannot mount here: " + probe.err;
  }

  // The runner run on the cache home mounted as `mounted` says.
  ProcessResult runMounted(const Mounted& mounted, const std::string& home) {
    std::vector<std::string> argv = {
        kUnshare,
        "--mount",
        "--propagation",
        "private",
        "/bin/sh",
        "-c",
        "mount -t tmpfs -o \"$1\" tmpfs \"$2\" || exit 99\neval \"$3\"\nshift 3\nexec \"$@\"",
        "sh",
        mounted.options,
        home,
        mounted.prepare,
        "/usr/bin/env",
        "XDG_CACHE_HOME=" + home,
        "CXX=" + cxx_,
        "TMPDIR=" + temp_,
        RUNNER_EXE,
        helloPath()};
    return runProcess(argv);
  }
};

TEST_F(FallbackTest, AFullOrUnusableCacheFallsBackWithOneWarning) {
  std::string reason = cannotMount();
  if (!reason.empty()) GTEST_SKIP() << reason;
  // The runner once, into the cache; then the file system filled to its last MiB.
  const std::string populate = "/usr/bin/env XDG_CACHE_HOME=\"$2\" CXX='" + cxx_ + "' TMPDIR='" +
                               temp_ + "' '" RUNNER_EXE "' '" + helloPath() +
                               "' >/dev/null || exit 98\n";
  const std::string fill =
      "fallocate -l $(( $(df --output=avail -B1 \"$2\" | tail -n 1) - 1048576 )) \"$2/fill\"";
  const Mounted cases[] = {
      {"a small file system", "size=8m,mode=0755", "",
       ": its file system has less than 64 MiB free"},
      {"a full file system", "size=96m,mode=0755", fill,
       ": its file system has less than 64 MiB free"},
      // What is cached runs all the same: only building needs room.
      {"a cached program on a full file system", "size=96m,mode=0755", populate + fill, ""},
      {"a read-only file system", "ro,mode=0755", "", ": Read-only file system"},
      {"a file system that runs no programs", "noexec,size=96m,mode=0755", "",
       ": its file system runs no programs (noexec)"},
  };
  std::string home = scratch_ / "mounted";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  for (const Mounted& mounted : cases) {
    SCOPED_TRACE(mounted.name);
    ProcessResult result = runMounted(mounted, home);
    EXPECT_EQ(result.out, "Hello, world!\n");
    EXPECT_EQ(result.status, 0);
    std::string warning =
        "trundlet-run: warning: compiling in a temporary folder: cannot use the "
        "cache folder '" +
        home + "/trundlet'" + mounted.says + "\n";
    EXPECT_EQ(result.err, mounted.says.empty() ? "" : warning);
    EXPECT_EQ(namesIn(temp_), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace runner_test
