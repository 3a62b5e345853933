// libFuzzer entry for a whole run: options and script bytes from the input,
// through the command-line parser and translateFile, into a file in a
// temporary folder. OUTPUT must end as the earlier file or the complete new
// one (the translation of the same bytes in memory), the status must agree
// with it, and no other file may be left; a broken property is printed and
// aborts the run, so the fuzzer keeps the input.
//
// The input: its first line picks the arguments, a byte each (see kArgs);
// the first byte also picks how the file system behaves (see kFiles). The
// rest is the script.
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

#include "command_line.h"
#include "trundlet.h"

namespace {

namespace fs = std::filesystem;

const char* const kArgs[] = {"--quiet", "--strict", "--line-directives", "--",
                             "--help",  "--version", "--bogus",           "-x"};
const std::string kEarlier = "an earlier output\n";

// How the file system behaves: as usual, refusing the rename (a
// bind-mounted OUTPUT), or with no file to be made beside OUTPUT; the last
// two copy the finished file into OUTPUT.
enum class Files { usual, renameRefused, nothingBeside };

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

trundlet::FileCalls callsFor(Files files, const std::string& folderPath) {
  trundlet::FileCalls calls;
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
trundlet::Status translate(const trundlet::CommandLine& command, Files files) {
  trundlet::SilentConsole silent;
  trundlet::ConsoleDisplay console(silent, silent);
  trundlet::CompilerDisplay compiler(silent, command.script, command.options.strict);
  trundlet::Display& display =
      command.options.quiet ? static_cast<trundlet::Display&>(compiler) : console;
  return trundlet::translateFile(command.script, command.output, display, command.options,
                                 callsFor(files, folder().path));
}

// "" when the run of `command` over `script` kept every promise.
std::string brokenRun(const trundlet::CommandLine& command, std::string_view script, Files files) {
  const std::string output = command.output;
  trundlet::Status status = translate(command, files);
  trundlet::Translation memory =
      trundlet::translateBytes(script, command.options, command.script);
  std::string bytes = read(output);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder().path)) {
    names.push_back(entry.path().filename().string());
  }
  if (names.size() != 2) return "a file was left beside OUTPUT";
  if (status != memory.status) return "the file's status differs from the translation in memory";
  if (status == trundlet::Status::ok) return bytes == memory.cpp ? "" : "OUTPUT is not complete";
  if (status != trundlet::Status::rejected) return "the run failed in a writable folder";
  return bytes == kEarlier ? "" : "a rejected run changed OUTPUT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t feed = input.find('\n');
  std::string_view picks = feed == std::string_view::npos ? std::string_view() : input.substr(0, feed);
  std::string_view script = feed == std::string_view::npos ? input : input.substr(feed + 1);
  if (picks.size() > 16) return -1;  // a command line that long says nothing new

  const std::string scriptPath = folder().path + "/s.trd", outputPath = folder().path + "/out.cpp";
  std::vector<std::string> args = {"trundlet"};
  for (char pick : picks) args.emplace_back(kArgs[static_cast<unsigned char>(pick) % std::size(kArgs)]);
  args.insert(args.end(), {scriptPath, outputPath});
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  trundlet::CommandLine command =
      trundlet::parseCommandLine(static_cast<int>(args.size()), argv.data());
  // Only a translation of these two paths is run: "--" twice makes other paths.
  if (command.action != trundlet::CommandLine::Action::translate ||
      command.script != scriptPath || command.output != outputPath) {
    return 0;
  }
  Files files = picks.empty() ? Files::usual
                              : static_cast<Files>((static_cast<unsigned char>(picks[0]) >> 3) % 3);
  write(scriptPath, script);
  write(outputPath, kEarlier);
  std::string broken = brokenRun(command, script, files);
  if (!broken.empty()) {
    std::fprintf(stderr, "broken property of a whole run: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
