// Stands in for the front door's outline until it has one: the lines as
// the translator reads them, and what it makes of each.
#include "outline_stand_in.h"

#include "trundlet.h"

namespace trundlet {
namespace {

// Classifies each line of a script and records where its definition blocks and ENTRY stand.
// linesOf splits the bytes and strips tabs, then outline walks the lines with one index through
// blocks, ENTRY and main section, asking kindOf about the lines inside blocks and after ENTRY.
bool begins(std::string_view line, std::string_view text) {
  return line.substr(0, text.size()) == text;
}

// The order of tests decides: a '$' line stays a comment whatever follows, and the arrow test
// outranks every keyword prefix.
LineKind kindOf(const std::string& line) {
  if (!line.empty() && line[0] == '$') return LineKind::comment;
  if (searchText(line, kArrow)) return LineKind::assignment;
  if (begins(line, "F_")) return LineKind::call;
  if (line == "ENDIF" || line == "ENDELSEIF" || line == "ENDELSE" || line == "ENDWHILE")
    return LineKind::blockEnd;
  if (begins(line, "IF ")) return LineKind::ifLine;
  // Tested before the bare "ELSE" prefix, which would also match "ELSEIF x".
  if (begins(line, "ELSEIF ")) return LineKind::elseIfLine;
  if (begins(line, "ELSE")) return LineKind::elseLine;
  if (begins(line, "WHILE ")) return LineKind::whileLine;
  if (begins(line, "WAIT ")) return LineKind::wait;
  if (begins(line, "TOSS ")) return LineKind::toss;
  return LineKind::invalid;
}

std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t feed = bytes.find('\n', at);
    if (feed == std::string_view::npos) feed = bytes.size();
    lines.push_back(remove_char(std::string(bytes.substr(at, feed - at)), '\t'));
    // Steps past the feed, so "a\nb\n" gives two lines, not a third empty one.
    at = feed + 1;
  }
  return lines;
}

}  // namespace

Outline outline(std::string_view bytes) {
  std::vector<std::string> lines = linesOf(bytes);
  Outline result;
  result.kinds.assign(lines.size(), LineKind::invalid);
  std::size_t i = 0;
  for (; i < lines.size() && lines[i] != "ENTRY"; ++i) {
    if (!lines[i].empty() && lines[i][0] == '$') {
      result.kinds[i] = LineKind::comment;
      continue;
    }
    Block block;
    // Positions count from 1 while kinds is indexed from 0: a header at index 0 is recorded as 1.
    block.header = i + 1;
    result.kinds[i] = LineKind::header;
    // Only ENDDEF ends a block; an ENTRY line before it is classified as body.
    for (++i; i < lines.size() && lines[i] != "ENDDEF"; ++i) result.kinds[i] = kindOf(lines[i]);
    if (i < lines.size()) {
      block.enddef = i + 1;
      result.kinds[i] = LineKind::enddef;
    }
    result.blocks.push_back(block);
  }
  if (i < lines.size()) {
    result.entry = i + 1;
    result.kinds[i] = LineKind::entry;
  }
  for (++i; i < lines.size(); ++i) result.kinds[i] = kindOf(lines[i]);
  return result;
}

}  // namespace trundlet
