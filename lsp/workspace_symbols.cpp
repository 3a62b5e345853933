// The workspace's functions, from open documents first and files after.
#include "workspace_symbols.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "whole_io.h"

namespace trundlet_lsp {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileScheme = "file://";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool holds(const std::string& name, const std::string& query) {
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // An empty query is found at the very start, so it matches every name that is not empty.
  return std::search(name.begin(), name.end(), query.begin(), query.end(), same) != name.end();
}

// The functions of `document` whose names hold `query`; its main section is no function.
std::vector<Symbol> matching(const Document& document, const std::string& query) {
  std::vector<Symbol> found;
  for (Symbol& symbol : documentSymbols(document)) {
    // The detail is tested and not the name, because a function may itself be called "main".
    if (symbol.detail != "the main section" && holds(symbol.name, query)) found.push_back(std::move(symbol));
  }
  return found;
}

// The "*.trd" files under `root`, in path order, as far as the limits go.
std::vector<std::string> scriptsUnder(const std::string& root) {
  std::vector<std::string> paths;
  std::error_code error;
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
  std::size_t looked = 0;
  // Links, folders and other files all count towards the entries looked at. A root that cannot be
  // opened, or a failed step, ends the walk with the paths found so far. When a limit cuts it
  // short, the files kept are the first in the walk's order, as sorting comes later.
  for (; !error && walk != fs::recursive_directory_iterator() && paths.size() < kMostWorkspaceFiles &&
         ++looked <= kMostWorkspaceEntries;
       walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    std::string name = entry.path().filename().string();
    // Asked before is_directory(), which follows links and would take a link to a folder for a
    // folder.
    if (entry.is_symlink(error)) continue;
    if (entry.is_directory(error)) {
      if (!name.empty() && name[0] == '.') walk.disable_recursion_pending();
      continue;
    }
    if (entry.path().extension() == ".trd" && entry.is_regular_file(error) &&
        entry.file_size(error) <= kLargestWorkspaceFile && !error) {
      paths.push_back(entry.path().string());
    }
    error.clear();
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

std::string pathOfUri(const std::string& uri) {
  if (uri.compare(0, kFileScheme.size(), kFileScheme) != 0) return {};
  std::string path;
  for (std::size_t at = kFileScheme.size(); at < uri.size(); ++at) {
    // An escape needs two hex digits after its "%": "%41" gives 4 * 16 + 1 = 65, the letter A. One
    // cut short or malformed, such as a final "%4", stays as it is written.
    if (uri[at] == '%' && at + 2 < uri.size() && hexValue(uri[at + 1]) >= 0 && hexValue(uri[at + 2]) >= 0) {
      path += static_cast<char>(hexValue(uri[at + 1]) * 16 + hexValue(uri[at + 2]));
      at += 2;
    } else {
      path += uri[at];
    }
  }
  return path;
}

std::string uriOfPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri(kFileScheme);
  for (char c : path) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes past 127 too. Each
    // byte is escaped alone: a space, 0x20, becomes "%20", and a letter of two UTF-8 bytes becomes
    // two escapes.
    unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::vector<FileSymbols> workspaceSymbols(
    const std::vector<std::pair<std::string, const Document*>>& open, const std::string& root,
    const std::string& query) {
  std::vector<FileSymbols> found;
  std::set<std::string> seen;
  for (const auto& [uri, document] : open) {
    // Noted even when nothing in the document matches, so that its saved file does not answer in
    // place of the open text. Decoding first lets URIs that are escaped differently name the same
    // path.
    seen.insert(pathOfUri(uri));
    std::vector<Symbol> symbols = matching(*document, query);
    if (!symbols.empty()) found.push_back({uri, document, nullptr, std::move(symbols)});
  }
  if (root.empty()) return found;
  for (const std::string& path : scriptsUnder(root)) {
    std::string text;
    if (seen.count(path) != 0 || support::readFile(path, text)) continue;
    auto document = std::make_unique<Document>(std::move(text), 0);
    std::vector<Symbol> symbols = matching(*document, query);
    if (symbols.empty()) continue;
    // The document stays at the same heap address when its owner moves, so this pointer holds for
    // as long as the FileSymbols that owns it.
    const Document* kept = document.get();
    found.push_back({uriOfPath(path), kept, std::move(document), std::move(symbols)});
  }
  return found;
}

}  // namespace trundlet_lsp
