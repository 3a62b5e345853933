// Stands in for trundlet: logs each run next to its output and writes a
// program that prints the version and the script's first line. A script
// holding FAIL makes it fail; a line BAD is reported as invalid.
#include <fstream>
#include <iostream>
#include <string>

#define FAKE_VERSION "v1"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ifstream script(argv[1]);
  std::string first;
  for (std::string line; std::getline(script, line);) {
    if (first.empty()) first = line;
    std::cout << line << '\n';  // the echo, which the build keeps quiet
    if (line == "FAIL") return 1;
    if (line == "BAD") std::cout << "The following line is invalid: BAD\n";
  }
  std::ofstream(std::string(argv[2]) + ".log", std::ios::app) << "translated\n";
  std::ofstream program(argv[2]);
  // Warns without any warning flag, so it breaks a build that turns warnings into errors.
  program << "#warning \"generated code may warn\"\n"
          << "#include <climits>\n#include <cstdio>\n"
          << "int main(int argc, char**) {\n"
          << "  std::puts(\"" FAKE_VERSION " " << first << "\");\n"
          << "  int x = INT_MAX - 1 + argc;\n"
          << "  return x + 1 > x;  // 0 only when signed arithmetic wraps\n"
          << "}\n";
  return 0;
}
