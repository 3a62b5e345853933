// One translation run: read the script, write the generated file, report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "trundlet.h"

namespace trundlet {
namespace {

// True when both paths name one existing file, through any link or spelling.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool loadScript(const std::string& path, std::vector<std::string>& lines, std::ostream& console) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = readScript(fd, lines, console);
  ::close(fd);
  return ok;
}

bool writeFile(const std::vector<std::string>& lines, const std::string& path,
               std::ostream& console, const WriteCall& write) {
  OutputFile out;
  out.write = write;
  bool ok =
      openOutput(out, path) &&
      writeProgram(
          lines, [&out](std::string_view piece) { return writeOutput(out, piece); }, console) &&
      closeOutput(out);
  if (!ok) discardOutput(out, path);
  return ok;
}

}  // namespace

Status translateFile(const std::string& scriptPath, const std::string& outputPath,
                     std::ostream& console, const WriteCall& write) {
  // Checked before anything is read: writing would destroy the script.
  if (sameFile(scriptPath, outputPath)) {
    say(console, "The output file is the script itself: nothing written");
    return Status::sameFile;
  }
  say(console, "reading file...");
  std::vector<std::string> lines;
  if (!loadScript(scriptPath, lines, console)) {
    say(console, "Unable to read file");
    return Status::unreadable;
  }
  say(console, "read " + std::to_string(lines.size()) + " quirls.");
  say(console, "creating header...");
  if (!writeFile(lines, outputPath, console, write)) {
    say(console, "Unable to write file");
    return Status::unwritable;
  }
  say(console, "done!");
  return Status::ok;
}

}  // namespace trundlet
