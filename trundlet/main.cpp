// trundlet SCRIPT OUTPUT: translates a script into one C++ source file.
#include <iostream>
#include <string_view>

#include "trundlet.h"

namespace {

constexpr std::string_view kUsage = "usage: trundlet SCRIPT OUTPUT";

int exitStatus(trundlet::Status status) { return status == trundlet::Status::ok ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage << '\n';
    return 0;
  }
  if (argc < 3) {
    std::cerr << kUsage << '\n';
    return 2;
  }
  // Every console line is flushed by itself; the stdio buffer adds nothing.
  std::ios::sync_with_stdio(false);
  return exitStatus(trundlet::translateFile(argv[1], argv[2], std::cout));
}
