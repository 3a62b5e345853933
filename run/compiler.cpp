// Finding the compiler and making its command lines.
#include "compiler.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "launch.h"
#include "messages.h"
#include "precompiled_prelude.h"

namespace trundlet_run {
namespace {

bool isProgram(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// `path` as an absolute path: the compiler is started from it.
std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char* here = ::getcwd(nullptr, 0);
  std::string whole = here ? std::string(here) + "/" + path : path;
  std::free(here);
  return whole;
}

// The error number that tells why `path` cannot be run as a program.
int whyNotAProgram(const std::string& path) {
  struct stat info {};
  if (path.empty()) return ENOENT;
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return ::access(path.c_str(), X_OK) != 0 ? errno : EACCES;
}

// `name` looked up on PATH as a shell does; empty when it is on none of its
// folders. An empty entry of PATH is the current folder.
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = std::min(folders.find(':', start), folders.size());
    std::string folder(folders.substr(start, end - start));
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (isProgram(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

// The start of every compile: the launcher, the compiler and `flags`.
std::vector<std::string> withFlags(const Compiler& compiler,
                                   const std::vector<std::string>& flags) {
  std::vector<std::string> command = compiler.launcher;
  command.push_back(compiler.path);
  command.insert(command.end(), flags.begin(), flags.end());
  return command;
}

// The program that `name` names, a path or a name looked up on PATH, as an
// absolute path; empty when it is none.
std::string programFor(const std::string& name) {
  std::string path = name.find('/') == std::string::npos ? onPath(name) : name;
  return isProgram(path) ? absolute(path) : "";
}

// The value of the environment variable `name` as one program, or else its
// words split at blanks; none when it is unset or blank.
std::vector<std::string> commandIn(const char* name) {
  const char* value = std::getenv(name);
  std::string whole = value ? value : "";
  if (!whole.empty() && !programFor(whole).empty()) return {whole};
  std::vector<std::string> words;
  std::istringstream in(whole);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// That `what`, which `variable` names as `word`, is not a program.
support::Problem notAProgram(const std::string& what, const char* variable,
                             const std::string& word) {
  std::string path = word.find('/') == std::string::npos ? onPath(word) : word;
  int error = whyNotAProgram(path);
  return {"no " + what + " at " + variable + "=" + inQuotes(std::getenv(variable)), error};
}

// Sets the launcher: the words of TRUNDLET_CXX_LAUNCHER, then `fromCxx`.
support::Problem findLauncher(Compiler& compiler, const std::vector<std::string>& fromCxx) {
  std::vector<std::string> launcher = commandIn("TRUNDLET_CXX_LAUNCHER");
  const char* naming = launcher.empty() ? "CXX" : "TRUNDLET_CXX_LAUNCHER";
  launcher.insert(launcher.end(), fromCxx.begin(), fromCxx.end());
  if (!launcher.empty()) {
    std::string found = programFor(launcher.front());
    if (found.empty()) return notAProgram("compiler launcher", naming, launcher[0]);
    launcher.front() = found;
  }
  compiler.launcher = launcher;
  return {};
}

}  // namespace

support::Problem findCompiler(Compiler& compiler) {
  std::vector<std::string> cxx = commandIn("CXX");
  if (cxx.empty()) {
    compiler.path = absolute(onPath("c++"));
    if (compiler.path.empty()) return {"no C++ compiler: set CXX or install c++", 0};
  } else {
    compiler.path = programFor(cxx.back());
    if (compiler.path.empty()) return notAProgram("C++ compiler", "CXX", cxx.back());
    cxx.pop_back();
  }
  return findLauncher(compiler, cxx);
}

support::Problem askVersion(Compiler& compiler, std::string& version) {
  ChildSetup setup;
  setup.output = support::Output::captured;
  setup.captured = &version;
  setup.seconds = kVersionSeconds;
  ChildEnd end = runChild({compiler.path, "--version"}, setup);
  if (!end.started()) {
    return {"cannot run the C++ compiler " + inQuotes(compiler.path), end.notStarted.error};
  }
  if (end.timedOut) {
    return {"the C++ compiler " + inQuotes(compiler.path) + " did not tell its version within " +
                std::to_string(kVersionSeconds) + " seconds",
            0};
  }
  if (end.status != 0) {
    return {"the C++ compiler " + inQuotes(compiler.path) + " failed to tell its version", 0};
  }
  compiler.clang = version.find("clang") != std::string::npos;
  return {};
}

std::string fasterLinker(const Compiler& compiler, int folder) {
  if (writeFileAt(folder, "probe.cpp", "int main() { return 0; }\n")) return "";
  ChildSetup setup;
  setup.output = support::Output::discarded;
  setup.folder = folder;
  std::string source = support::inDescriptor(kFolderDescriptor, "probe.cpp");
  std::string probe = support::inDescriptor(kFolderDescriptor, "probe");
  for (const char* name : {"mold", "lld", "gold"}) {
    if (onPath(std::string("ld.") + name).empty()) continue;
    std::string flag = std::string("-fuse-ld=") + name;
    ChildEnd end = runChild({compiler.path, flag, source, "-o", probe}, setup);
    if (end.succeeded()) return flag;
  }
  return "";
}

std::string precompiledName(const Compiler& compiler, const std::string& header) {
  return support::precompiledName(compiler.clang, header);
}

std::vector<std::string> precompileCommand(const Compiler& compiler,
                                           const std::vector<std::string>& flags,
                                           const std::string& header, const std::string& output) {
  return support::precompileCommand(withFlags(compiler, {}), flags, header, output);
}

std::vector<std::string> objectCommand(const Compiler& compiler,
                                       const std::vector<std::string>& flags,
                                       const std::string& source, const std::string& output) {
  std::vector<std::string> command = withFlags(compiler, flags);
  command.insert(command.end(), {"-c", "-x", "c++", source, "-o", output});
  return command;
}

std::vector<std::string> linkCommand(const Compiler& compiler, const std::string& object,
                                     const std::string& output) {
  std::vector<std::string> command = {compiler.path, object};
  if (!compiler.linker.empty()) command.push_back(compiler.linker);
  command.insert(command.end(), {"-o", output});
  return command;
}

std::vector<std::string> compileCommand(const Compiler& compiler,
                                        const std::vector<std::string>& flags,
                                        const std::vector<std::string>& extra, const Parts& parts,
                                        const std::string& source, const std::string& output) {
  std::vector<std::string> command = withFlags(compiler, flags);
  if (!parts.header.empty()) {
    std::vector<std::string> include = support::includeFirst(parts.header);
    command.insert(command.end(), include.begin(), include.end());
  }
  command.insert(command.end(), {"-x", "c++", source, "-x", "none"});
  if (!parts.object.empty()) command.push_back(parts.object);
  command.insert(command.end(), extra.begin(), extra.end());
  // The warnings that the generated code's own idioms would raise (the
  // "0;" after a call expression) stay off after the user's flags too, so
  // that -Wall warns of the script's and the user's code only.
  if (!extra.empty()) {
    for (const std::string& flag : flags) {
      if (flag.rfind("-Wno-", 0) == 0) command.push_back(flag);
    }
  }
  if (!compiler.linker.empty()) command.push_back(compiler.linker);
  // The assembler reads the compiler's output from a pipe rather than a
  // temporary file: a tenth of a small script's first run.
  command.insert(command.end(), {"-pipe", "-o", output});
  return command;
}

}  // namespace trundlet_run
