// A translation of one line written the plain way, over strings: each rule
// of the line kinds read once, in order, a character at a time, without
// tables, pieces or look-ahead. It is slow and meant to be obviously right,
// so that the fast path can be held against it on every fuzz input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trundlet_fuzz {

// A report as the line gives it: an invalid line (the line is its text) or
// an unknown escape, whose "@" stands at `position` and whose letter is `text`.
struct ReferenceReport {
  bool invalidLine = false;
  std::size_t position = 0;
  std::string text;
};

struct ReferenceLine {
  std::string fragment;
  std::string console;  // the classic console's messages, in order
  std::vector<ReferenceReport> reports;
};

// Translates `line`, a body or main-section line without its tabs.
ReferenceLine referenceLine(const std::string& line);

}  // namespace trundlet_fuzz
