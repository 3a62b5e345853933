// The walk over a script's lines as the translation takes them: the
// definition region (comments, and blocks from a header line to ENDDEF),
// the ENTRY line, then the main section. Writing the program, outlining it
// and gathering its facts each walk it with a visitor of their own, so that
// what each line is in its file is decided here, once.
#pragma once

#include <cstddef>
#include <string_view>

#include "script.h"
#include "text.h"

namespace trundlet {

// The lines that the walk compares whole: the main section starts at the
// first ENTRY outside a block, and ENDDEF closes a block.
constexpr std::string_view kEntryLine = "ENTRY";
constexpr std::string_view kEnddefLine = "ENDDEF";

// True for the line that the definition region passes over as a comment:
// "$" first, or the first line when the file begins with "#!", so that a
// script can be a command of its own.
template <typename Lines>
bool isRegionComment(const Lines& lines, const Line& line) {
  return isComment(line.text) || (line.number == 1 && lines.shebang());
}

// Walks `lines` (ScriptLines, or BytesLines of bytes_lines.h), telling
// `visitor` of each line in turn. A visitor has:
//   bool stopped()             true to end the walk early (the output failed)
//   comment(line)              a comment of the definition region
//   header(line, block)        a header line; blocks count from 1
//   body(line, block)          a line of that block's body
//   enddef(line, block)        its ENDDEF line
//   unclosed(block)            the script ended inside that block
//   entry(line) or noEntry()   the main section starts, or there is none
//   main(line)                 a line of the main section
//   end()                      after the last line
// Every line is told once, in order, unless the walk stops early.
template <typename Lines, typename Visitor>
void walk(const Lines& lines, Visitor& visitor) {
  auto cursor = lines.cursor();
  Line line;
  bool more = cursor.next(line);
  std::size_t block = 0;
  while (more && line.text != kEntryLine && !visitor.stopped()) {
    if (isRegionComment(lines, line)) {
      visitor.comment(line);
      more = cursor.next(line);
      continue;
    }
    // Inside a block no line is a comment or ENTRY of the region's: every
    // line up to ENDDEF is the body's.
    visitor.header(line, ++block);
    while ((more = cursor.next(line)) && line.text != kEnddefLine && !visitor.stopped()) {
      visitor.body(line, block);
    }
    if (visitor.stopped()) return;
    if (!more) {
      visitor.unclosed(block);
      break;
    }
    visitor.enddef(line, block);
    more = cursor.next(line);
  }
  if (visitor.stopped()) return;
  if (more) {
    visitor.entry(line);
  } else {
    visitor.noEntry();
  }
  while (!visitor.stopped() && cursor.next(line)) visitor.main(line);
  visitor.end();
}

}  // namespace trundlet
