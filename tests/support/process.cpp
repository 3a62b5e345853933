// Child processes with pipes on all three standard streams, driven by poll so
// that a child writing a lot never blocks against a parent still writing.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

// Runs programs as child processes for tests, in two ways. runProcess() forks with three pipes and
// lets pump() feed the input and gather both outputs in one poll loop before reaping the child.
// startChild() returns while the child runs; readUntil(), stopReading() and finally finishChild()
// then share its read descriptor and the text seen so far. A forked child must not return into the
// test's code, so a failed exec ends in status 127 and, under runProcess(), a failed chdir in 126.
void childExec(const std::vector<std::string>& argv, int in[2], int out[2], int err[2],
               const std::string& directory) {
  dup2(in[0], 0);
  dup2(out[1], 1);
  dup2(err[1], 2);
  // The child's own copy of in[1] matters most: while it stayed open, standard input would never
  // reach its end.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // _exit() rather than exit(), which would run the test's exit handlers and flush its copied
  // buffers a second time.
  _exit(127);
}

// Moves bytes until both output pipes are at their end.
void pump(int in, int out, int err, const std::string& input, Input mode, ProcessResult& result) {
  std::size_t sent = 0;
  // The write branch below never runs for empty input, so the end of input has to be signalled
  // here.
  if (input.empty() && mode == Input::closeAfter) close(in), in = -1;
  while (out >= 0 || err >= 0) {
    // poll() ignores negative descriptors, so a closed output or a fully sent input drops out of
    // the wait.
    pollfd fds[3] = {
        {out, POLLIN, 0}, {err, POLLIN, 0}, {sent < input.size() ? in : -1, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with bytes still in the pipe, so the end is taken from read() and not
      // from POLLHUP.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      if (got <= 0) close(fds[i].fd), (i == 0 ? out : err) = -1;
    }
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t done = write(in, input.data() + sent, input.size() - sent);
      if (done > 0) sent += static_cast<std::size_t>(done);
      if (done < 0 && errno != EAGAIN && errno != EINTR) sent = input.size();  // child gone
      if (sent == input.size() && mode == Input::closeAfter) close(in), in = -1;
    }
  }
  // Reached with keepOpen: the input pipe is closed once both outputs have ended, before the
  // caller waits for the child.
  if (in >= 0) close(in);
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input, Input mode,
                         const std::string& directory) {
  ProcessResult result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  // An ignored signal stays ignored across exec, so this child inherits it, and the setting lasts
  // in the test process; startChild() can restore the default for its own child.
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not kill the test
  pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    result.err = "fork failed";
    return result;  // status -1: no test takes that for a run
  }
  if (pid == 0) childExec(argv, in, out, err, directory);
  // The parent's copies of the child's ends must go, or the outputs would never reach their end
  // and pump() would not return.
  close(in[0]), close(out[1]), close(err[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);  // writes go only as far as the pipe takes them
  pump(in[1], out[0], err[0], input, mode, result);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::vector<std::string> underSizeLimit(const std::vector<std::string>& argv, bool ignoreSignal,
                                        const std::string& output) {
  std::string line = ignoreSignal ? "trap '' XFSZ; " : "";
  line += "ulimit -f 1; out=$1; shift; ";
  line += "if [ -n \"$out\" ]; then exec \"$@\" >\"$out\"; else exec \"$@\"; fi";
  // "sh" becomes $0 and `output` $1; after the shift "$@" is exactly `argv`, so arguments with
  // spaces or quotes need no escaping. exec replaces the shell, so the status is the program's
  // own.
  std::vector<std::string> command = {"/bin/sh", "-c", line, "sh", output};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

RunningChild startChild(const std::vector<std::string>& argv, bool defaultSigpipe,
                        const std::string& errors) {
  RunningChild child;
  int out[2];
  if (pipe(out) != 0) return child;
  child.pid = fork();
  if (child.pid < 0) {
    close(out[0]), close(out[1]);
    return child;  // pid -1 and no output: finishChild says -1
  }
  if (child.pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    close(out[0]), close(out[1]), close(null);
    if (!errors.empty()) {
      int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      close(err);
    }
    if (defaultSigpipe) signal(SIGPIPE, SIG_DFL);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // Otherwise the parent itself would hold a writer open and reading would never end.
  close(out[1]);
  child.out = out[0];
  return child;
}

bool readUntil(RunningChild& child, const std::string& text) {
  char buffer[65536];
  // The whole of `seen` is searched, so text that arrived earlier or was split between two reads
  // is found. It may end up holding bytes beyond `text`.
  while (child.seen.find(text) == std::string::npos) {
    ssize_t got = child.out < 0 ? 0 : read(child.out, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    child.seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void stopReading(RunningChild& child) {
  if (child.out >= 0) close(child.out);
  child.out = -1;
}

// Draining comes before waiting: a child blocked on a full pipe would never exit. After
// stopReading() there is nothing to drain. Call it once, since the pid stays set.
int finishChild(RunningChild& child) {
  if (child.pid < 0) return -1;
  char buffer[65536];
  for (ssize_t got; child.out >= 0 && (got = read(child.out, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno != EINTR) break;
    if (got > 0) child.seen.append(buffer, static_cast<std::size_t>(got));
  }
  stopReading(child);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool alive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (pid <= 0 || !std::getline(stat, line)) return false;
  // The process name stands in parentheses and may itself contain them, so the last ") " is the
  // one before the state letter: "42 (a) b) S 1" gives S. Z is a zombie, X a dead process.
  std::size_t state = line.rfind(") ");
  return state != std::string::npos && line[state + 2] != 'Z' && line[state + 2] != 'X';
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  // Closing flushes, so a late write error still shows in the result.
  file.close();
  return static_cast<bool>(file);
}

std::string makeTempDir() {
  std::string pattern = "/tmp/trundlet-test-XXXXXX";
  // mkdtemp() fills in the X's in place; an empty string means failure.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace testing_support
