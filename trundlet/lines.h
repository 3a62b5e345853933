// The line kinds: each appends the fragment of one line to a sink and hands
// what it finds wrong to a report sink. None keeps state between lines.
#pragma once

#include <algorithm>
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

// What the escape "@" + `letter` stands for: "@A" gives "@", "@_" a space;
// code 0 for any other letter, which is reported.
inline char escaped(char letter) { return letter == 'A' ? '@' : letter == '_' ? ' ' : '\0'; }

// Reports the unknown escape whose "@" is at `pos` (call.cpp).
void reportEscape(Line line, std::size_t pos, Reports& reports);

// A line that holds the arrow, whose target starts at `target`: a
// declaration when it begins with "[", otherwise an assignment (assignment.cpp).
void assignment(Line line, std::size_t target, Sink& out, Reports& reports);

// Writes the second "|", "&" or "=" (not after "!") that the character at
// `pos` gets in conditions and values; nothing for any other character.
inline void doubleOperator(std::string_view line, std::size_t pos, char*& out) {
  char ch = line[pos];
  if (ch == '|' || ch == '&') *out++ = ch;
  if (ch == '=' && charBefore(line, pos) != '!') *out++ = '=';
}

// The scans write through a plain pointer into room claimed from the sink,
// a piece of the line at a time. `step(pos, out)` handles the character at
// `pos`, writing at most `most` bytes for each character it takes, and
// returns the position of the next one, or npos to end the scan. Returns
// where the scan ended: `end`, or npos.
constexpr std::size_t kPiece = 1 << 16;

template <typename Step>
std::size_t scanInPieces(Sink& sink, std::size_t pos, std::size_t end, std::size_t most,
                         Step step) {
  while (pos < end) {
    std::size_t stop = std::min(end, pos + kPiece);
    // A step may take a character or two past `stop`: room for them too.
    char* out = sink.claim(most * (stop - pos + 2));
    while (pos < stop) pos = step(pos, out);
    sink.release(out);
  }
  return pos;
}

}  // namespace trundlet
