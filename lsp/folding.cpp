// Blocks opened and closed as the lines' kinds tell.
#include "folding.h"

#include <algorithm>

namespace trundlet_lsp {
namespace {

using trundlet::LineKind;

bool opens(LineKind kind) {
  return kind == LineKind::ifLine || kind == LineKind::elseIfLine || kind == LineKind::elseLine ||
         kind == LineKind::whileLine;
}

}  // namespace

std::vector<Fold> foldingRanges(const Document& document) {
  std::vector<Fold> folds;
  std::vector<std::size_t> open;  // the lines of the blocks open within the current one
  std::size_t header = 0, last = 0;
  auto fold = [&folds](std::size_t first, std::size_t end) {
    if (end > first + 1) folds.push_back({first, end - 1});
  };
  trundlet::FactsOptions options;
  options.first = 1;
  options.last = 0;  // kinds and places only
  trundlet::eachLineFacts(
      document.text(),
      [&](const trundlet::LineFacts& line) {
        last = line.number;
        if (line.kind == LineKind::header) header = line.number;
        if (line.kind == LineKind::entry) open.clear();
        if (opens(line.kind)) open.push_back(line.number);
        // A block end closes the innermost block, never one beyond the definition's body.
        if (line.kind == LineKind::blockEnd && !open.empty()) {
          fold(open.back(), line.number);
          open.pop_back();
        }
        if (line.kind == LineKind::enddef) {
          fold(header, line.number);
          header = 0;
          open.clear();
        }
      },
      options);
  if (header != 0) fold(header, last + 1);
  std::sort(folds.begin(), folds.end(), [](const Fold& a, const Fold& b) { return a.first < b.first; });
  return folds;
}

}  // namespace trundlet_lsp
