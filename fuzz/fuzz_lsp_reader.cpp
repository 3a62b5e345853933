// libFuzzer entry for the language server's message reader: the bodies it
// finds must not depend on how the bytes arrive (all at once, or in the
// chunk sizes that the input's first byte chooses), and every body goes
// through the JSON-RPC dispatcher without an exception escaping.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "framing.h"
#include "rpc.h"

namespace {

std::vector<std::string> bodiesOf(std::string_view bytes, std::size_t chunk) {
  trundlet_lsp::MessageReader reader(1 << 16);
  std::vector<std::string> bodies;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    reader.feed(bytes.substr(at, chunk));
    for (std::string body; reader.next(body);) bodies.push_back(body);
  }
  return bodies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t chunk = data[0] % 16 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> whole = bodiesOf(bytes, bytes.size() + 1);
  if (whole != bodiesOf(bytes, chunk)) {
    std::fprintf(stderr, "broken property: chunks of %zu give other bodies\n", chunk);
    std::abort();
  }
  std::ostringstream log;
  trundlet_lsp::Dispatcher dispatcher(log);
  dispatcher.onRequest("initialize", [](const trundlet_lsp::Json& params) {
    return trundlet_lsp::Json{{"echo", params.at("x")}};
  });
  for (const std::string& body : whole) {
    if (auto reply = dispatcher.handle(body)) trundlet_lsp::serialize(*reply);
  }
  return 0;
}
