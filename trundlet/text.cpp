// Small string helpers shared by every line kind, and the arrow search.
#include <algorithm>

#include "trundlet.h"

namespace trundlet {

std::string remove_char(std::string text, char ch) {
  text.erase(std::remove(text.begin(), text.end(), ch), text.end());
  return text;
}

std::size_t findFollowed(const std::string& text, const std::string& pattern) {
  if (pattern.empty()) return std::string::npos;
  // The first occurrence decides: one that ends on the last character is not
  // followed by anything, and no later occurrence can come before it.
  std::size_t start = text.find(pattern);
  if (start == std::string::npos || start + pattern.size() >= text.size()) {
    return std::string::npos;
  }
  return start + pattern.size();
}

bool searchText(std::string text, std::string pattern) {
  return findFollowed(text, pattern) != std::string::npos;
}

std::int32_t getIndex(std::string text, std::string pattern) {
  std::size_t after = findFollowed(text, pattern);
  if (after == std::string::npos) return 0;
  return static_cast<std::int32_t>(after - 1);
}

void say(std::ostream& console, std::string_view text) { console << text << '\n' << std::flush; }

}  // namespace trundlet
