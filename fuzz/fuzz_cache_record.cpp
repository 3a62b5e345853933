// libFuzzer entry for the records of trundlet-run's cache, which damage can
// make anything: reading one says yes or no and nothing else, and a record
// that reads is written back as the very same bytes, so that no two texts
// read as one record. The first byte picks an entry's record (even) or a
// compiler's (odd), sealed with a key of zeros; the rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "digest.h"
#include "record.h"

namespace {

void broken(const char* what) {
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const trundlet_run::Secret key{};
  if (data[0] & 1) {
    trundlet_run::CompilerFacts facts;
    bool read = trundlet_run::parseCompilerRecord(text, trundlet_run::Digest(key), facts);
    if (read && trundlet_run::compilerRecord(facts, trundlet_run::Digest(key)) != text) {
      broken("a compiler's record reads as another text");
    }
  } else {
    std::vector<trundlet_run::RecordedFile> files;
    if (trundlet_run::parseEntryRecord(text, files) && trundlet_run::entryRecord(files) != text) {
      broken("an entry's record reads as another text");
    }
  }
  return 0;
}
