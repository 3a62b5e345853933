// The search for a pattern that is followed by more of the line.
#include "text.h"

#include <algorithm>
#include <cstring>

namespace trundlet {
namespace {

// The first occurrence of `pattern` in `text`, or npos. Lines are full of
// spaces, so the scan jumps from one occurrence of the pattern's first
// character other than a space to the next, and compares only there; it
// never goes back.
std::size_t findFirst(std::string_view text, std::string_view pattern) {
  std::size_t anchor = pattern.find_first_not_of(' ');
  if (anchor == std::string_view::npos) anchor = 0;
  for (std::size_t from = anchor; from < text.size();) {
    const void* hit = std::memchr(text.data() + from, pattern[anchor], text.size() - from);
    if (hit == nullptr) break;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    std::size_t start = at - anchor;
    if (text.substr(start, pattern.size()) == pattern) return start;
    from = at + 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t firstCarriageReturn(std::string_view bytes) {
  // Most scripts hold none, which one search of the bytes tells.
  for (std::size_t at = bytes.find('\r'); at != std::string_view::npos;
       at = bytes.find('\r', at + 1)) {
    std::size_t after = bytes.find_first_not_of('\t', at + 1);
    if (after == std::string_view::npos || bytes[after] == '\n') {
      return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
    }
  }
  return 0;
}

std::size_t fileColumn(std::string_view fileLine, std::size_t position) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < fileLine.size(); ++at) {
    if (fileLine[at] != '\t' && seen++ == position) break;
  }
  return at + 1;
}

std::size_t findFollowed(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return std::string_view::npos;
  // The first occurrence decides: one that ends on the last character is not
  // followed by anything, and no later occurrence can come before it.
  std::size_t start = findFirst(text, pattern);
  if (start == std::string_view::npos || start + pattern.size() >= text.size()) {
    return std::string_view::npos;
  }
  return start + pattern.size();
}

}  // namespace trundlet
