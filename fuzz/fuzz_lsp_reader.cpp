// libFuzzer entry for the language server: the bodies its message reader
// finds must not depend on how the bytes arrive (all at once, or in the
// chunk sizes that the input's first byte chooses), every body reads as the
// same JSON through simdjson as through nlohmann-json's parser and goes
// through the JSON-RPC dispatcher without an exception escaping, and the text of
// every didOpen goes through the document's features (diagnostics, written
// as their JSON values write them, hover,
// navigation, symbols, completion, formatting). The first byte's high bits
// may also widen the longest line of the first text past a size the
// translation works in (half a piece, two pieces, the 1 MiB window), so that
// lines longer than any input the fuzzer makes are tried too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "completion.h"
#include "diagnostics.h"
#include "documents.h"
#include "formatting.h"
#include "framing.h"
#include "hover.h"
#include "json_input.h"
#include "navigation.h"
#include "protocol.h"
#include "rpc.h"
#include "symbols.h"

namespace {

using trundlet_lsp::Json;

std::vector<std::string> bodiesOf(std::string_view bytes, std::size_t chunk) {
  trundlet_lsp::MessageReader reader(1 << 16);
  std::vector<std::string> bodies;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    reader.feed(bytes.substr(at, chunk));
    for (std::string body; reader.next(body);) bodies.push_back(body);
  }
  return bodies;
}

// The size that the high bits of `choice` widen the longest line to, or 0:
// most inputs keep their lines, a few get the longest ones.
std::size_t widthOf(std::uint8_t choice) {
  std::size_t high = choice >> 4;
  if (high < 8) return 0;
  return high < 12 ? 40000 : high < 15 ? 140000 : 1100000;
}

// `text` with its longest line widened to `width` bytes by repeating what
// follows the line's first space (its value, condition or arguments), its
// escapes left out: a line of a million reports is slow to fuzz, not stuck.
std::string widened(const std::string& text, std::size_t width) {
  std::size_t longest = 0, size = 0;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    if (end - at > size) {
      longest = at;
      size = end - at;
    }
    at = end + 1;
  }
  if (width == 0 || size == 0) return text;
  std::string line = text.substr(longest, size);
  std::string part = line.substr(std::min(line.find(' '), line.size() - 1));
  part.erase(std::remove(part.begin(), part.end(), '@'), part.end());
  if (part.empty()) part = " ";
  while (line.size() < width) line += part;
  return text.substr(0, longest) + line + text.substr(longest + size);
}

// The text of a didOpen `body`, or null.
const Json* openedText(const Json& body) {
  const Json* at = &body;
  for (const char* key : {"params", "textDocument", "text"}) {
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
  }
  return at->is_string() ? at : nullptr;
}

// Every feature of the server on `document`, and its answers as the
// protocol's JSON: those of the whole document in both encodings, those of
// an offset at the start and far into each of its first lines.
void useFeatures(const trundlet_lsp::Document& document) {
  using namespace trundlet_lsp;
  for (Encoding encoding : {Encoding::utf16, Encoding::utf8}) {
    // The notification as written is the one that the JSON values make.
    const std::vector<Diagnostic> found = translatorDiagnostics(document);
    Json params = {{"uri", "file:///f.trd"}, {"version", document.version()},
                   {"diagnostics", diagnosticsJson(document, found, encoding)}};
    if (diagnosticsNotification("file:///f.trd", document, {&found}, encoding) !=
        serialize(notificationMessage("textDocument/publishDiagnostics", std::move(params)))) {
      std::fprintf(stderr, "broken property: publishDiagnostics differs from its JSON values\n");
      std::abort();
    }
    symbolsJson(document, documentSymbols(document), encoding);
    editsJson(document, formatDocument(document), encoding);
  }
  const Encoding encoding = Encoding::utf16;
  for (std::size_t line = 0; line < std::min<std::size_t>(document.lines().protocolLines(), 4);
       ++line) {
    if (std::optional<ByteRange> lines = linesTouched(document, {{line, 1}, {line + 1, 0}})) {
      editsJson(document, formatLines(document, lines->from, lines->to), encoding);
    }
    for (std::size_t character : {std::size_t{0}, std::size_t{70000}}) {
      std::size_t offset = document.lines().offsetOf(document.text(), {line, character}, encoding);
      if (std::optional<Hover> found = hover(document, offset)) hoverJson(document, *found, encoding);
      if (std::optional<ByteRange> found = definition(document, offset)) {
        locationJson("file:///f.trd", document, *found, encoding);
      }
      for (ByteRange found : references(document, offset, true)) {
        locationJson("file:///f.trd", document, found, encoding);
      }
    }
  }
  completionJson(completionItems(document));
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
  dispatcher.onRequest("initialize", [](const Json& params) {
    return Json{{"echo", params.at("x")}};
  });
  // Only the first text is widened: an input of many would be slow, not stuck.
  std::size_t width = widthOf(data[0]);
  for (const std::string& body : whole) {
    if (auto reply = dispatcher.handle(body)) trundlet_lsp::serialize(*reply);
    const Json message = Json::parse(body, nullptr, false);
    const Json read = trundlet_lsp::parseJson(body);
    if (read.is_discarded() != message.is_discarded() ||
        (!message.is_discarded() && read.dump() != message.dump())) {
      std::fprintf(stderr, "broken property: simdjson's reading differs from nlohmann-json's\n");
      std::abort();
    }
    if (const Json* text = openedText(message)) {
      useFeatures(trundlet_lsp::Document(widened(text->get<std::string>(), width), 1));
      width = 0;
    }
  }
  return 0;
}
