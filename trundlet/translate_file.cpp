// Translating a file into a file: the file side's front door (file.h),
// over the core's program writer and output.h (C++ into a file).
#include <trundlet/file.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console_display.h"
#include "output.h"
#include "output_paths.h"
#include "prelude.h"
#include "program.h"
#include "script_file.h"
#include "sink.h"
#include "translate_file.h"

namespace trundlet {
namespace {

// What stat says of `file`, by its descriptor or its path; false when it cannot.
bool statOf(const RunFile& file, struct stat& info) {
  return (file.fd >= 0 ? ::fstat(file.fd, &info) : ::stat(file.name.c_str(), &info)) == 0;
}

// True when both name one existing file, through any link or spelling. A
// standard stream ("-") is one only when it is a file: standard input and
// output on one terminal are no script written over.
bool sameFile(const RunFile& a, const RunFile& b) {
  struct stat first, second;
  if (!statOf(a, first) || !statOf(b, second)) return false;
  bool streams = a.fd >= 0 || b.fd >= 0;
  if (streams && !(S_ISREG(first.st_mode) && S_ISREG(second.st_mode))) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when `path` is an existing file named like a script whose bytes do
// not begin as every generated file does: SCRIPT and OUTPUT were likely
// given the wrong way round, and replacing it would destroy a script. A
// file that cannot be read cannot be told apart, and is kept too.
bool looksLikeScript(const std::string& path) {
  constexpr std::string_view kScriptEnd = ".trd";
  struct stat st;
  if (path.size() < kScriptEnd.size() ||
      path.compare(path.size() - kScriptEnd.size(), kScriptEnd.size(), kScriptEnd) != 0 ||
      ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  const std::string_view prelude = preludeText();
  const std::string_view start = prelude.substr(0, prelude.find('\n') + 1);
  char head[64];
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  ssize_t got = fd < 0 ? -1 : ::read(fd, head, std::min(sizeof head, start.size()));
  if (fd >= 0) ::close(fd);
  return got < 0 || std::string_view(head, static_cast<std::size_t>(got)) != start;
}

// Reads `file` into `script`; the errno of the failure, or 0. A descriptor
// is read from where it stands and stays open.
int loadScript(const RunFile& file, Script& script) {
  if (file.fd >= 0) return readScript(file.fd, script);
  int fd = ::open(file.name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = readScript(fd, script);
  ::close(fd);
  return error;
}

Status failed(Display& display, Failure failure) {
  display.failure(failure);
  return failure.status;
}

// Writes the program for `lines` to `output`; a failed step leaves the
// earlier output as it was.
Status writeOutput(const ScriptLines& lines, const std::string& scriptName,
                   const RunFile& output, Display& display, const Options& options,
                   const FileCalls& calls) {
  const std::string& outputPath = output.name;
  OutputFile file(calls);
  bool opened = output.fd >= 0 ? file.openDescriptor(output.fd) : file.open(outputPath);
  if (!opened) return failed(display, {Status::unwritable, outputPath, file.error()});
  FileSink out(file);
  const std::string& name = options.lineName.empty() ? scriptName : options.lineName;
  std::size_t reports = writeProgram(lines, out, display, options.lineDirectives ? &name : nullptr);
  if (!out.flush()) return failed(display, {Status::unwritable, outputPath, file.error()});
  if (options.strict && reports > 0) {
    file.discard();
    return failed(display, {Status::rejected, outputPath, 0, reports});
  }
  if (!file.commit()) return failed(display, {Status::unwritable, outputPath, file.error()});
  display.step(Step::done);
  return Status::ok;
}

Status translate(const RunFile& scriptFile, const RunFile& output, Display& display,
                 const Options& options, const FileCalls& calls) {
  // Checked before anything is read: writing would destroy the script.
  if (sameFile(scriptFile, output)) return failed(display, {Status::sameFile, output.name});
  // Through a link, the file replaced is the one it leads to; a descriptor,
  // open or by name, replaces nothing.
  const std::string replaced = output.fd >= 0 ? "" : replacedFile(output.name);
  if (!replaced.empty() && (looksLikeScript(output.name) || looksLikeScript(replaced))) {
    return failed(display, {Status::looksLikeScript, output.name});
  }
  display.step(Step::reading);
  Script script(allocateScript);
  if (int error = loadScript(scriptFile, script)) {
    return failed(display, {Status::unreadable, scriptFile.name, error});
  }
  ScriptLines lines = announce(script, display);
  return writeOutput(lines, scriptFile.name, output, display, options, calls);
}

}  // namespace

Status translateFile(const RunFile& script, const RunFile& output, Display& display,
                     const Options& options, const FileCalls& calls) {
  // The one exception that the translator lets happen: by the time it gets
  // here, the output has been discarded and the script's buffer freed.
  try {
    return translate(script, output, display, options, calls);
  } catch (const std::bad_alloc&) {
    return failed(display, {Status::outOfMemory, ""});
  }
}

Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     Display& display, const Options& options, const FileCalls& calls) {
  return translateFile(RunFile{scriptPath}, RunFile{outputPath}, display, options, calls);
}

Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options, const FileCalls& calls) {
  StreamConsole stream(console);
  ConsoleDisplay display(stream, stream);
  return translateFile(scriptPath, outputPath, display, options, calls);
}

Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options) {
  return translateFile(scriptPath, outputPath, console, options, {});
}

}  // namespace trundlet
