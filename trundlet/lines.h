// The line kinds: each appends the fragment of one line to a sink and hands
// what it finds wrong to a report sink. None keeps state between lines.
#pragma once

#include <cstddef>

#include "report.h"
#include "sink.h"
#include "text.h"

namespace trundlet {

// Translates one body or main-section line (dispatch.cpp). Nothing is
// appended for a comment, "\n" for an invalid line.
void translateLine(Line line, Sink& out, Reports& reports);

// A line that begins with "F_" and has no arrow (call.cpp).
void callStatement(Line line, Sink& out, Reports& reports);

// The escape whose "@" is at `pos`: appends what "@A" or "@_" stands for, or
// reports an unknown letter (call.cpp).
void appendEscape(Line line, std::size_t pos, Sink& out, Reports& reports);

// A line that holds the arrow, whose target starts at `target`: a
// declaration when it begins with "[", otherwise an assignment (assignment.cpp).
void assignment(Line line, std::size_t target, Sink& out, Reports& reports);

// Appends the second "|", "&" or "=" (not after "!") that the character at
// `pos` gets in conditions and values; nothing for any other character.
inline void appendOperatorDouble(std::string_view line, std::size_t pos, Sink& out) {
  char ch = line[pos];
  if (ch == '|' || ch == '&') out.put(ch);
  if (ch == '=' && charBefore(line, pos) != '!') out.put('=');
}

}  // namespace trundlet
