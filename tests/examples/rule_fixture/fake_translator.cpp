// Stands in for trundlet: takes the same command line, answers --version, logs each run's
// arguments next to its output and writes a program that prints the version
// and the script's first line. In the script, a line FAIL makes the run fail,
// a line BAD is reported as invalid and a line "CALL name" makes the program
// call the C++ function name(), which it does not declare.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#define FAKE_VERSION "v1"

namespace {

struct Options {
  bool quiet = false, strict = false, lineDirectives = false;
  std::string lineName;  // the script's name in #line, when not its path
  std::vector<std::string> paths;
};

// False on a usage error: an unknown option, or not exactly two paths.
bool parse(int argc, char** argv, Options& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      optionsEnded = true;  // options only come before the paths
      options.paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--line-directives") {
      options.lineDirectives = true;
    } else if (arg.rfind("--line-directives=", 0) == 0 && arg.size() > 18) {
      options.lineDirectives = true;
      options.lineName = arg.substr(18);
    } else {
      return false;
    }
  }
  return options.paths.size() == 2;
}

// One line per run, each argument in brackets: "[--quiet] [--] [a b.trd] [a b.cpp]".
void logRun(int argc, char** argv, const std::string& output) {
  std::ofstream log(output + ".log", std::ios::app);
  for (int i = 1; i < argc; ++i) log << (i > 1 ? " [" : "[") << argv[i] << ']';
  log << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "trundlet " FAKE_VERSION "\n";  // what the rule checks a translator by
    return 0;
  }
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr << "usage: trundlet [OPTION]... SCRIPT OUTPUT\n";
    return 2;
  }
  const std::string& scriptPath = options.paths[0];
  const std::string& output = options.paths[1];
  logRun(argc, argv, output);

  std::ifstream script(scriptPath);
  if (!script) {
    std::cerr << "trundlet: error: cannot read '" << scriptPath << "'\n";
    return 1;
  }
  std::string first, calls;
  int reports = 0, number = 0;
  for (std::string line; std::getline(script, line);) {
    ++number;
    if (first.empty()) first = line;
    if (!options.quiet) std::cout << line << '\n';  // the echo, which a build keeps quiet
    if (line == "FAIL") {
      std::cerr << "trundlet: error: told to fail\n";
      return 1;
    }
    if (line == "BAD") {
      ++reports;
      std::cerr << scriptPath << ':' << number << (options.strict ? ": error: " : ": warning: ")
                << "invalid line: BAD\n";
    }
    if (line.rfind("CALL ", 0) == 0) calls += "  " + line.substr(5) + "();\n";
  }
  if (options.strict && reports > 0) return 1;

  // Written beside the output and renamed, as trundlet does.
  std::string temporary = output + ".tmp";
  {
    std::ofstream program(temporary);
    const std::string& name = options.lineName.empty() ? scriptPath : options.lineName;
    if (options.lineDirectives) program << "#line 1 \"" << name << "\"\n";
    // Warns without any warning flag, so it breaks a build that turns warnings into errors.
    program << "#warning \"generated code may warn\"\n"
            << "#include <climits>\n#include <cstdio>\n"
            << "int main(int argc, char**) {\n"
            << "  std::puts(\"" FAKE_VERSION " " << first << "\");\n"
            << calls << "  int x = INT_MAX - 1 + argc;\n"
            << "  return x + 1 > x;  // 0 only when signed arithmetic wraps\n"
            << "}\n";
    if (!program) {
      std::cerr << "trundlet: error: cannot write '" << temporary << "'\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "trundlet: error: cannot write '" << output << "'\n";
    return 1;
  }
  return 0;
}
