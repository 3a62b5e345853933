/*
 * Turns the JSON a client sends at initialize and as settings into typed values, and builds the
 * capabilities sent back. Optional fields are looked up through `member`, which gives null for a
 * missing key or a wrong type, so the readers fall back to a default or keep the old value instead
 * of throwing. The encoding chosen from the client's offer has to be the one passed on to
 * capabilities. Settings are changed in place, one by one, so a partial update leaves the others
 * alone.
 */
#include "settings.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "semantic_tokens.h"
#include "workspace_symbols.h"

namespace trundlet_lsp {
namespace {

constexpr int kIncrementalSync = 2;

// The member `key` of `object` when it is of the type `is` asks; else null.
const Json* member(const Json& object, const char* key, bool (Json::*is)() const noexcept) {
  // The result points into `object` and is good only as long as that lives. The check is passed as
  // a member function, so is_number takes 2 and 2.5 alike, while is_number_integer takes only 2.
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found != object.end() && ((*found).*is)() ? &*found : nullptr;
}

std::chrono::milliseconds millisecondsOf(double seconds) {
  // Rounding up keeps a tiny positive time from becoming zero: 0.0004 s gives 1 ms, and 0.25 s
  // gives 250 ms. Callers cap the seconds first, so the conversion cannot overflow.
  return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

Encoding encodingOffered(const Json& params) {
  const Json* general = member(params, "capabilities", &Json::is_object);
  if (general) general = member(*general, "general", &Json::is_object);
  const Json* offered = general ? member(*general, "positionEncodings", &Json::is_array) : nullptr;
  if (!offered) return Encoding::utf16;
  for (const Json& encoding : *offered) {
    // The client's order of preference does not count: ["utf-16", "utf-8"] still gives UTF-8.
    if (encoding == "utf-8") return Encoding::utf8;
  }
  return Encoding::utf16;
}

bool progressOffered(const Json& params) {
  const Json* window = member(params, "capabilities", &Json::is_object);
  if (window) window = member(*window, "window", &Json::is_object);
  const Json* progress = window ? member(*window, "workDoneProgress", &Json::is_boolean) : nullptr;
  return progress && progress->get<bool>();
}

std::string workspaceRootOf(const Json& params) {
  // The protocol lets workspaceFolders be null; that, or an empty list, leads on to rootUri.
  if (const Json* folders = member(params, "workspaceFolders", &Json::is_array)) {
    for (const Json& folder : *folders) {
      const Json* uri = folder.is_object() ? member(folder, "uri", &Json::is_string) : nullptr;
      if (uri) return pathOfUri(*uri);
    }
  }
  if (const Json* uri = member(params, "rootUri", &Json::is_string)) return pathOfUri(*uri);
  if (const Json* path = member(params, "rootPath", &Json::is_string)) return *path;
  return {};
}

Json capabilities(Encoding encoding) {
  // Tokens are sent as indexes into this legend, so the names must keep the order of TokenType.
  Json legend = {{"tokenTypes", tokenTypeNames()}, {"tokenModifiers", tokenModifierNames()}};
  // Each provider named here needs its handler registered in the server, or clients will send
  // requests that nothing answers as announced.
  return {{"positionEncoding", encoding == Encoding::utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync",
           {{"openClose", true}, {"change", kIncrementalSync}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"documentSymbolProvider", true},
          {"completionProvider", {{"triggerCharacters", {"_"}}}},
          {"documentFormattingProvider", true},
          {"documentRangeFormattingProvider", true},
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
          {"renameProvider", {{"prepareProvider", true}}},
          {"documentHighlightProvider", true},
          {"signatureHelpProvider", {{"triggerCharacters", {" "}}}},
          {"inlayHintProvider", true},
          {"foldingRangeProvider", true},
          {"semanticTokensProvider", {{"legend", legend}, {"full", true}, {"range", true}}},
          {"workspaceSymbolProvider", true},
          {"diagnosticProvider", {{"interFileDependencies", false}, {"workspaceDiagnostics", false}}}};
}

bool readSettings(const Json& given, CompileSettings& settings) {
  const Json* nested = member(given, "trundlet", &Json::is_object);
  // When there is a "trundlet" object, it alone is read, and settings beside it are ignored.
  const Json& read = nested ? *nested : given;
  if (const Json* flags = member(read, "flags", &Json::is_array)) {
    // A new list replaces the old one whole, so an empty array removes all flags; entries that are
    // no strings are skipped.
    settings.flags.clear();
    for (const Json& flag : *flags) {
      if (flag.is_string()) settings.flags.push_back(flag);
    }
  }
  if (const Json* onSave = member(read, "compileOnSave", &Json::is_boolean)) {
    settings.onSave = *onSave;
  }
  if (const Json* typing = member(read, "compileWhileTyping", &Json::is_boolean)) {
    settings.whileTyping = *typing;
  }
  if (const Json* pause = member(read, "compileDelay", &Json::is_number)) {
    double seconds = *pause;
    // No pause is a compile at every change; past a minute is as good as a minute.
    if (seconds >= 0) settings.typingPause = millisecondsOf(std::min(seconds, 60.0));
  }
  if (const Json* most = member(read, "maxCompiles", &Json::is_number_integer)) {
    // Signed and unsigned numbers are read apart, since a large unsigned one may not fit int64_t
    // and a negative one must not wrap to a huge count: -3 and 0 both give 1.
    settings.most =
        most->is_number_unsigned()
            ? std::max(most->get<std::size_t>(), std::size_t{1})
            : static_cast<std::size_t>(std::max(most->get<std::int64_t>(), std::int64_t{1}));
  }
  if (const Json* limit = member(read, "compileTimeLimit", &Json::is_number)) {
    double seconds = *limit;
    // Past a day is as good as a day; no limit at all is not had.
    if (seconds > 0) settings.timeLimit = millisecondsOf(std::min(seconds, 86400.0));
  }
  const Json* compiler = member(read, "compiler", &Json::is_string);
  if (compiler) settings.compiler = *compiler;
  return compiler != nullptr;
}

}  // namespace trundlet_lsp
