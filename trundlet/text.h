// Script lines and the small helpers that every line kind reads them with.
//
// A line is a view of the script's buffer: its bytes without the line feed,
// tabs already removed. Reading at or past its end gives the character of
// code 0, so scans need no bounds checks of their own.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trundlet {

// One script line, its number in the file counted from 1, and how many tabs
// were removed from it (its positions are then not the file's columns:
// ScriptLines::column tells those).
struct Line {
  std::string_view text;
  std::size_t number = 1;
  std::size_t tabs = 0;
};

// Returns the character at `pos`, or code 0 at or past the end of `line`.
inline char charAt(std::string_view line, std::size_t pos) {
  return pos < line.size() ? line[pos] : '\0';
}

// Returns the character before `pos`, or code 0 when `pos` is 0.
inline char charBefore(std::string_view line, std::size_t pos) {
  return pos == 0 ? '\0' : charAt(line, pos - 1);
}

// True when `line` is at least as long as `prefix` and starts with it.
inline bool beginsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// A comment line: "$" at position 0. Nothing is written for it.
inline bool isComment(std::string_view line) { return charAt(line, 0) == '$'; }

// Position just past the first occurrence of `pattern` that is followed by at
// least one more character, or npos when there is none.
std::size_t findFollowed(std::string_view text, std::string_view pattern);

// Where the first arrow " -> " at or after `from` begins, or npos. Every
// line is searched for it, so it looks for the "-", far rarer in a line than
// the spaces, and checks around it.
inline std::size_t arrowFrom(std::string_view line, std::size_t from) {
  const char* data = line.data();
  for (std::size_t at = from + 1; at + 2 < line.size(); ++at) {
    const void* hit = std::memchr(data + at, '-', line.size() - 2 - at);
    if (hit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (data[at - 1] == ' ' && data[at + 1] == '>' && data[at + 2] == ' ') return at - 1;
  }
  return std::string_view::npos;
}

#if defined(__SSE2__)
// A bit for each line feed and each tab among the sixteen bytes at `at`, the
// first byte's lowest: the lines' one search, sixteen bytes at a time.
inline unsigned feedOrTabBits(const char* at) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first line of `bytes` (counted from 1) whose last byte but tabs is a
// carriage return, or 0: a script saved with Windows line ends.
std::size_t firstCarriageReturn(std::string_view bytes);

// The column, from 1, in `fileLine` (a line of the file, tabs and all) of
// the byte at `position` of that line with its tabs removed.
std::size_t fileColumn(std::string_view fileLine, std::size_t position);

// findFollowed for the arrow: the first arrow decides, and one that ends the
// line is followed by nothing.
inline std::size_t findArrow(std::string_view line) {
  std::size_t start = arrowFrom(line, 0);
  return start != std::string_view::npos && start + 4 < line.size() ? start + 4
                                                                     : std::string_view::npos;
}

}  // namespace trundlet
