// The core built for WebAssembly, run under node: translates the script on
// standard input through the front door and writes the C++ after the
// prelude to standard output and each report, as --quiet words it, to
// standard error. The tests compare it with the native translator's.
#include <iostream>
#include <iterator>
#include <string>

#include <trundlet/trundlet.h>

int main() {
  std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  trundlet::Translation translation = trundlet::translateBytes(script);
  if (translation.status != trundlet::Status::ok) return 1;
  std::cout << translation.cpp.substr(trundlet::prelude().size());
  for (const trundlet::KeptReport& report : translation.reports) {
    std::cerr << trundlet::compilerText(report, "-", "warning") << '\n';
  }
  return 0;
}
