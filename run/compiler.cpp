// Finding the compiler and making its command lines.
#include "compiler.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "launch.h"
#include "messages.h"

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

// The errno that tells why `path` cannot be run as a program.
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

// The start of every command line: the compiler and `flags`.
std::vector<std::string> withFlags(const Compiler& compiler, const std::vector<std::string>& flags) {
  std::vector<std::string> command = {compiler.path};
  command.insert(command.end(), flags.begin(), flags.end());
  return command;
}

}  // namespace

support::Problem findCompiler(Compiler& compiler) {
  const char* cxx = std::getenv("CXX");
  if (cxx == nullptr || *cxx == '\0') {
    compiler.path = absolute(onPath("c++"));
    if (compiler.path.empty()) return {"no C++ compiler: set CXX or install c++", 0};
    return {};
  }
  std::string name = cxx;
  compiler.path = absolute(name.find('/') == std::string::npos ? onPath(name) : name);
  if (!compiler.path.empty() && isProgram(compiler.path)) return {};
  int error = whyNotAProgram(compiler.path);
  return {"no C++ compiler at CXX=" + inQuotes(name), error};
}

support::Problem askVersion(Compiler& compiler, std::string& version) {
  ChildSetup setup;
  setup.output = Output::captured;
  setup.captured = &version;
  setup.seconds = kVersionSeconds;
  ChildEnd end = runChild({compiler.path, "--version"}, setup);
  if (!end.started) return {"cannot run the C++ compiler " + inQuotes(compiler.path), end.error};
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
  setup.output = Output::silent;
  setup.folder = folder;
  std::string source = inDescriptor(kFolderDescriptor, "probe.cpp");
  std::string probe = inDescriptor(kFolderDescriptor, "probe");
  for (const char* name : {"mold", "lld", "gold"}) {
    if (onPath(std::string("ld.") + name).empty()) continue;
    std::string flag = std::string("-fuse-ld=") + name;
    ChildEnd end = runChild({compiler.path, flag, source, "-o", probe}, setup);
    if (end.started && end.status == 0) return flag;
  }
  return "";
}

std::string precompiledName(const Compiler& compiler, const std::string& header) {
  return header + (compiler.clang ? ".pch" : ".gch");
}

std::vector<std::string> precompileCommand(const Compiler& compiler,
                                           const std::vector<std::string>& flags,
                                           const std::string& header, const std::string& output) {
  std::vector<std::string> command = withFlags(compiler, flags);
  command.insert(command.end(), {"-x", "c++-header", header, "-o", output});
  return command;
}

std::vector<std::string> objectCommand(const Compiler& compiler,
                                       const std::vector<std::string>& flags,
                                       const std::string& source, const std::string& output) {
  std::vector<std::string> command = withFlags(compiler, flags);
  command.insert(command.end(), {"-c", "-x", "c++", source, "-o", output});
  return command;
}

std::vector<std::string> compileCommand(const Compiler& compiler,
                                        const std::vector<std::string>& flags,
                                        const std::vector<std::string>& extra, const Parts& parts,
                                        const std::string& source, const std::string& output) {
  std::vector<std::string> command = withFlags(compiler, flags);
  if (!parts.header.empty()) command.insert(command.end(), {"-include", parts.header});
  command.insert(command.end(), {"-x", "c++", source, "-x", "none"});
  if (!parts.object.empty()) command.push_back(parts.object);
  command.insert(command.end(), extra.begin(), extra.end());
  if (!compiler.linker.empty()) command.push_back(compiler.linker);
  command.insert(command.end(), {"-o", output});
  return command;
}

}  // namespace trundlet_run
