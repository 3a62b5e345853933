// Signature help and inlay hints, from the facts of a call and of its header.
#include "calls.h"

#include <algorithm>
#include <map>

#include "completion.h"
#include "navigation.h"

namespace trundlet_lsp {
namespace {

// The parameters of each function of the script, by name: its first header's.
std::map<std::string, std::vector<trundlet::Parameter>> parametersOf(const Document& document) {
  std::map<std::string, std::vector<trundlet::Parameter>> found;
  for (const NameAt& at : namesOf(document)) {
    if (at.defines) found.emplace(at.name.name, at.name.parameters);
  }
  return found;
}

// The signature of the script's own function `name` from its header.
std::optional<Signature> ownSignature(const Document& document, const std::string& name) {
  for (const NameAt& at : namesOf(document)) {
    if (!at.defines || at.name.name != name) continue;
    std::size_t line = document.lines().scriptLineOf(at.lineStart);
    Signature signature{document.scriptLineWithoutTabs(line), {}, 0};
    for (const trundlet::Parameter& parameter : at.name.parameters) {
      std::string written = document.text().substr(at.lineStart + parameter.span.begin,
                                                   parameter.span.end - parameter.span.begin);
      written.erase(std::remove(written.begin(), written.end(), '\t'), written.end());
      signature.parameters.push_back(written);
    }
    return signature;
  }
  return std::nullopt;
}

// The signature of a runtime function from its C++ head: "void F(int a,char b)".
std::optional<Signature> runtimeSignature(const std::string& name) {
  for (const CompletionItem& item : runtimeCompletions()) {
    if (item.label != "F_" + name) continue;
    Signature signature{item.detail, {}, 0};
    std::size_t open = item.detail.find('('), close = item.detail.rfind(')');
    for (std::size_t at = open + 1; open != std::string::npos && at < close;) {
      std::size_t comma = std::min(item.detail.find(',', at), close);
      signature.parameters.push_back(item.detail.substr(at, comma - at));
      at = comma + 1;
    }
    return signature;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Signature> signatureAt(const Document& document, std::size_t offset) {
  std::optional<LineAt> spot = document.lineAt(offset, false);
  if (!spot || !spot->facts.call) return std::nullopt;
  const trundlet::FunctionName& call = *spot->facts.call;
  if (spot->at <= call.span.end || spot->at < call.list.begin || spot->at > call.list.end) {
    return std::nullopt;
  }
  std::optional<Signature> signature = ownSignature(document, call.name);
  if (!signature) signature = runtimeSignature(call.name);
  if (!signature) return std::nullopt;
  // The argument that the offset is in or at the end of; past the last, the next.
  std::size_t active = 0;
  while (active < call.arguments.size() && spot->at > call.arguments[active].end) ++active;
  signature->active = active;
  return signature;
}

std::vector<InlayHint> inlayHints(const Document& document, std::size_t from, std::size_t to) {
  std::vector<InlayHint> hints;
  std::map<std::string, std::vector<trundlet::Parameter>> parameters = parametersOf(document);
  const LineIndex& lines = document.lines();
  std::size_t first = lines.scriptLineOf(std::min(from, to)), last = lines.scriptLineOf(std::max(from, to));
  for (const NameAt& at : namesOf(document)) {
    std::size_t line = lines.scriptLineOf(at.lineStart);
    if (at.defines || line < first || line > last) continue;
    auto found = parameters.find(at.name.name);
    if (found == parameters.end()) continue;
    const std::vector<trundlet::Parameter>& wanted = found->second;
    for (std::size_t i = 0; i < at.name.arguments.size() && i < wanted.size(); ++i) {
      if (wanted[i].name.empty()) continue;
      hints.push_back({at.lineStart + at.name.arguments[i].begin, wanted[i].name + ":"});
    }
  }
  return hints;
}

}  // namespace trundlet_lsp
