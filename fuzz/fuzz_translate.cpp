// libFuzzer entry: every input must keep the translator's properties and the
// formatter's; a broken one is printed and aborts the run, so the fuzzer
// keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "format_property.h"
#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string broken = trundlet_fuzz::brokenProperty(input);
  if (broken.empty()) broken = trundlet_fuzz::brokenFormatProperty(input);
  if (!broken.empty()) {
    std::fprintf(stderr, "broken property: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
