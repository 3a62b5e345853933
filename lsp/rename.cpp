// Rename and highlight, on the names that the facts tell.
#include "rename.h"

#include <algorithm>
#include <cctype>

#include <trundlet/trundlet.h>

#include "completion.h"
#include "navigation.h"

namespace trundlet_lsp {
namespace {

constexpr std::string_view kCallPrefix = "F_";

bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isCppName(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), isNamePart);
}

// True when `name` stands as a whole word in the C++ that `document`
// translates to, the prelude's included: a keyword, a type, main or a
// variable that the new name would clash with.
bool inCpp(const Document& document, const std::string& name) {
  std::string cpp = trundlet::translateBytes(document.text()).cpp;
  for (std::size_t at = cpp.find(name); at != std::string::npos; at = cpp.find(name, at + 1)) {
    bool starts = at == 0 || !isNamePart(cpp[at - 1]);
    bool ends = at + name.size() == cpp.size() || !isNamePart(cpp[at + name.size()]);
    if (starts && ends) return true;
  }
  return false;
}

// True when the script or the runtime has a function of `name`.
bool taken(const std::vector<NameAt>& names, const std::string& name) {
  for (const NameAt& at : names) {
    if (at.name.name == name) return true;
  }
  const std::string label = std::string(kCallPrefix) + name;
  for (const CompletionItem& item : runtimeCompletions()) {
    if (item.label == label) return true;
  }
  return false;
}

// A function that a rename can take: a C++ name (not one that holds the
// carriage return of a Windows line end) with a header.
bool hasHeader(const std::vector<NameAt>& names, const std::string& name) {
  return isCppName(name) && std::any_of(names.begin(), names.end(),
                     [&](const NameAt& at) { return at.defines && at.name.name == name; });
}

}  // namespace

std::optional<ByteRange> renameTarget(const Document& document, std::size_t offset) {
  std::optional<NameAt> found = nameAt(document, offset);
  if (!found || !hasHeader(namesOf(document), found->name.name)) return std::nullopt;
  return bytesOf(*found);
}

Renamed renameFunction(const Document& document, std::size_t offset, std::string name) {
  std::optional<NameAt> found = nameAt(document, offset);
  std::vector<NameAt> names = namesOf(document);
  if (!found || !hasHeader(names, found->name.name)) {
    return {{}, "no function of the script's own here"};
  }
  if (name.compare(0, kCallPrefix.size(), kCallPrefix) == 0) name.erase(0, kCallPrefix.size());
  if (!isCppName(name)) return {{}, "\"" + name + "\" is no function name: letters, digits and _"};
  if (name == found->name.name) return {};
  if (taken(names, name)) return {{}, "a function \"" + name + "\" is there already"};
  if (inCpp(document, name)) return {{}, "the C++ uses \"" + name + "\" already"};
  Renamed renamed;
  for (const NameAt& at : names) {
    if (at.name.name != found->name.name) continue;
    renamed.edits.push_back(
        {bytesOf(at), at.defines ? name : std::string(kCallPrefix) + name});
  }
  return renamed;
}

std::vector<std::pair<ByteRange, bool>> highlights(const Document& document, std::size_t offset) {
  std::vector<std::pair<ByteRange, bool>> found;
  std::optional<NameAt> here = nameAt(document, offset);
  if (!here || here->name.name.empty()) return found;
  for (const NameAt& at : namesOf(document)) {
    if (at.name.name == here->name.name) found.push_back({bytesOf(at), at.defines});
  }
  return found;
}

}  // namespace trundlet_lsp
