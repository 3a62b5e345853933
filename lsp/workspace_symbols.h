// Workspace symbols: the functions of the open documents and of the
// workspace folder's "*.trd" files that are not open, each file's as its
// document symbols tell them; and the file URIs of the folder's files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "symbols.h"

namespace trundlet_lsp {

// The local path of a "file://" URI, its escapes decoded; empty for any other URI.
std::string pathOfUri(const std::string& uri);
// The "file://" URI of an absolute path, bytes outside the URI's plain set escaped.
std::string uriOfPath(const std::string& path);

// The functions of one file whose names hold `query` (letters of either case alike).
struct FileSymbols {
  std::string uri;
  const Document* document;         // the text the ranges are in
  std::unique_ptr<Document> owned;  // that document, for a file that is not open
  std::vector<Symbol> symbols;
};

// The most files of the folder read for one request, the most entries of
// its tree looked at (a folder as wide as a home does not hold up the
// answer), and the largest file read.
inline constexpr std::size_t kMostWorkspaceFiles = 5000;
inline constexpr std::size_t kMostWorkspaceEntries = 100000;
inline constexpr std::size_t kLargestWorkspaceFile = std::size_t{16} << 20;

// The symbols matching `query`: of each document in `open` (uri and
// document), then of each "*.trd" file under the folder `root` (none when
// empty) that is not open, in path order. Hidden folders, links and files
// past kLargestWorkspaceFile are passed over, as is what cannot be read.
std::vector<FileSymbols> workspaceSymbols(
    const std::vector<std::pair<std::string, const Document*>>& open, const std::string& root,
    const std::string& query);

}  // namespace trundlet_lsp
