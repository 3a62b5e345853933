// One translation run: read the script, write the generated file, report.
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output.h"
#include "program.h"
#include "script.h"
#include "trundlet.h"

namespace trundlet {
namespace {

// True when both paths name one existing file, through any link or spelling.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool loadScript(const std::string& path, Script& script) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = script.read(fd);
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

Status failed(Display& display, Failure failure) {
  display.failure(failure);
  return failure.status;
}

// Writes the program for `script` to `outputPath`; a failed step leaves the
// earlier output as it was.
Status writeOutput(const Script& script, const std::string& scriptPath,
                   const std::string& outputPath, Display& display, const Options& options,
                   const FileCalls& calls) {
  OutputFile file(calls);
  if (!file.open(outputPath)) return failed(display, {Status::unwritable, outputPath, file.error()});
  FileSink out(file);
  std::size_t reports =
      writeProgram(script, out, display, options.lineDirectives ? &scriptPath : nullptr);
  if (!out.flush()) return failed(display, {Status::unwritable, outputPath, file.error()});
  if (options.strict && reports > 0) {
    file.discard();
    return failed(display, {Status::rejected, outputPath, 0, reports});
  }
  if (!file.commit()) return failed(display, {Status::unwritable, outputPath, file.error()});
  display.step(Step::done);
  return Status::ok;
}

Status translate(const std::string& scriptPath, const std::string& outputPath, Display& display,
                 const Options& options, const FileCalls& calls) {
  // Checked before anything is read: writing would destroy the script.
  if (sameFile(scriptPath, outputPath)) {
    return failed(display, {Status::sameFile, outputPath});
  }
  display.step(Step::reading);
  Script script;
  if (!loadScript(scriptPath, script)) {
    return failed(display, {Status::unreadable, scriptPath, errno});
  }
  script.split(display);
  display.step(Step::read, script.lineCount());
  display.step(Step::creating);
  return writeOutput(script, scriptPath, outputPath, display, options, calls);
}

}  // namespace

Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     Display& display, const Options& options, const FileCalls& calls) {
  // The one exception that the translator lets happen: by the time it gets
  // here, the output has been discarded and the script's buffer freed.
  try {
    return translate(scriptPath, outputPath, display, options, calls);
  } catch (const std::bad_alloc&) {
    return failed(display, {Status::outOfMemory, ""});
  }
}

Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const Options& options, const FileCalls& calls) {
  StreamConsole stream(console);
  ConsoleDisplay display(stream, stream);
  return translateFile(scriptPath, outputPath, display, options, calls);
}

}  // namespace trundlet
