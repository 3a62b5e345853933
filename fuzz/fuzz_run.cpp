// libFuzzer entry for a whole run: options and script bytes from the input,
// through the command-line parser and translateFile, into a file in a
// temporary folder. OUTPUT must end as the earlier file or the complete new
// one (the translation of the same bytes in memory), the status must agree
// with it, and no other file may be left; a broken property is printed and
// aborts the run, so the fuzzer keeps the input.
//
// The input: its first line picks the arguments, a byte each (see kArgs);
// the first byte also picks how the file system behaves (see Files) and
// which write into OUTPUT fails, if one does. The rest is the script.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <trundlet/trundlet.h>

#include "command_line.h"
#include "compiler_display.h"
#include "console_display.h"
#include "translate_file.h"

namespace {

namespace fs = std::filesystem;

const char* const kArgs[] = {"--quiet",   "--strict", "--line-directives",
                             "--line-directives=n.trd", "--line-directives=",
                             "--",        "--help",   "--version", "--bogus", "-x"};
const std::string kEarlier = "an earlier output\n";

// How the file system behaves: as usual, refusing the rename (a
// bind-mounted OUTPUT), or with no file to be made beside OUTPUT (these two
// copy the finished file into OUTPUT); or OUTPUT named as a descriptor that
// the run has, open on it for appending.
enum class Files { usual, renameRefused, nothingBeside, descriptor };

// What the input picks for the file system.
struct Setting {
  Files files = Files::usual;
  int failAt = 0;  // the write (from 1) that fails for want of room; 0 for none
  int writes = 0;  // how many the run made
};

Setting settingOf(std::string_view picks) {
  if (picks.empty()) return {};
  auto first = static_cast<unsigned char>(picks[0]);
  return {static_cast<Files>((first >> 3) & 3), (first >> 5) & 3};
}

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "trundlet-fuzz-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const Folder& folder() {
  static const Folder made;
  return made;
}

trundlet::FileCalls callsFor(Setting& setting, const std::string& folderPath) {
  trundlet::FileCalls calls;
  calls.write = [&setting](int fd, const void* data, std::size_t size) -> std::ptrdiff_t {
    if (++setting.writes == setting.failAt) return errno = ENOSPC, -1;
    return ::write(fd, data, size);
  };
  Files files = setting.files;
  if (files == Files::renameRefused) {
    calls.rename = [](const char*, const char*) { return errno = EBUSY, -1; };
  } else if (files == Files::nothingBeside) {
    calls.open = [folderPath](const char* path, int flags, mode_t mode) {
      if ((flags & O_CREAT) && std::string(path).rfind(folderPath + "/", 0) == 0) {
        return errno = EACCES, -1;
      }
      return ::open(path, flags, mode);
    };
  }
  return calls;
}

void write(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                static_cast<std::streamsize>(bytes.size()));
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The run of `command` through translateFile, as the program shows it.
trundlet::Status translate(const trundlet::CommandLine& command, Setting& setting) {
  trundlet::SilentConsole silent;
  trundlet::ConsoleDisplay console(silent, silent);
  trundlet::CompilerDisplay compiler(silent, command.script, command.options.strict);
  trundlet::Display& display =
      command.options.quiet ? static_cast<trundlet::Display&>(compiler) : console;
  return trundlet::translateFile(command.script, command.output, display, command.options,
                                 callsFor(setting, folder().path));
}

// "" when OUTPUT's `bytes` are what a run that failed to write may leave:
// the earlier file; empty, when the failed write was a part of the copy
// into it; the earlier file and a part of the C++, through a descriptor.
std::string brokenFailure(const std::string& bytes, const std::string& cpp, Files files) {
  if (files == Files::descriptor) {
    bool part = bytes.compare(0, kEarlier.size(), kEarlier) == 0 &&
                cpp.compare(0, bytes.size() - kEarlier.size(), bytes, kEarlier.size()) == 0;
    return part ? "" : "a failed write left more than a part of the C++";
  }
  bool copying = files != Files::usual;
  return bytes == kEarlier || (copying && bytes.empty()) ? "" : "a failed write changed OUTPUT";
}

// "" when the run of `command` over `script` kept every promise.
std::string brokenRun(const trundlet::CommandLine& command, std::string_view script,
                      const std::string& outputPath, Setting& setting) {
  trundlet::Status status = translate(command, setting);
  trundlet::Translation memory =
      trundlet::translateBytes(script, command.options, command.script);
  std::string bytes = read(outputPath);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder().path)) {
    names.push_back(entry.path().filename().string());
  }
  if (names.size() != 2) return "a file was left beside OUTPUT";
  bool failed = setting.failAt != 0 && setting.writes >= setting.failAt;
  if (failed) {
    if (status != trundlet::Status::unwritable) return "a failed write was not a failure";
    return brokenFailure(bytes, memory.cpp, setting.files);
  }
  if (status != memory.status) return "the file's status differs from the translation in memory";
  // Through a descriptor the C++ is written as it comes, --strict or not.
  if (setting.files == Files::descriptor) {
    return bytes == kEarlier + memory.cpp ? "" : "the descriptor did not get the C++";
  }
  if (status == trundlet::Status::ok) return bytes == memory.cpp ? "" : "OUTPUT is not complete";
  if (status != trundlet::Status::rejected) return "the run failed in a writable folder";
  return bytes == kEarlier ? "" : "a rejected run changed OUTPUT";
}

// The command line that `picks` spell, with the two paths after them.
trundlet::CommandLine commandOf(std::string_view picks, const std::string& script,
                                const std::string& output) {
  std::vector<std::string> args = {"trundlet"};
  for (char pick : picks) args.emplace_back(kArgs[static_cast<unsigned char>(pick) % std::size(kArgs)]);
  args.insert(args.end(), {script, output});
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return trundlet::parseCommandLine(static_cast<int>(args.size()), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t feed = input.find('\n');
  std::string_view picks = feed == std::string_view::npos ? std::string_view() : input.substr(0, feed);
  std::string_view script = feed == std::string_view::npos ? input : input.substr(feed + 1);
  if (picks.size() > 16) return -1;  // a command line that long says nothing new

  const std::string scriptPath = folder().path + "/s.trd", outputPath = folder().path + "/out.cpp";
  Setting setting = settingOf(picks);
  write(scriptPath, script);
  write(outputPath, kEarlier);
  // A descriptor by name is written at its offset: after the earlier file.
  int fd = setting.files == Files::descriptor ? ::open(outputPath.c_str(), O_WRONLY | O_APPEND) : -1;
  const std::string named = fd >= 0 ? "/dev/fd/" + std::to_string(fd) : outputPath;
  trundlet::CommandLine command = commandOf(picks, scriptPath, named);
  // Only a translation of these two paths is run: "--" twice makes other paths.
  std::string broken;
  if (command.asked == support::Asked::work &&
      command.script == scriptPath && command.output == named) {
    broken = brokenRun(command, script, outputPath, setting);
  }
  if (fd >= 0) ::close(fd);
  if (!broken.empty()) {
    std::fprintf(stderr, "broken property of a whole run: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
