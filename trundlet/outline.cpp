// Outlining a script: the walk of writeProgram, recording instead of writing.
#include <trundlet/outline.h>

#include "line_kinds.h"
#include "program.h"
#include "script.h"

namespace trundlet {
namespace {

// Records the block whose header is `line`, up to and with its ENDDEF line;
// `line` is left on that line. False when the script ends first.
bool outlineBlock(LineCursor& cursor, Line& line, Outline& outline) {
  std::string_view name = functionName(line.text);
  outline.blocks.push_back({line.number, 0, std::string(name),
                            static_cast<std::size_t>(name.data() - line.text.data())});
  outline.kinds.push_back(LineKind::header);
  while (cursor.next(line)) {
    if (line.text == "ENDDEF") {
      outline.blocks.back().enddef = line.number;
      outline.kinds.push_back(LineKind::enddef);
      return true;
    }
    outline.kinds.push_back(statementKind(line.text));
  }
  return false;
}

}  // namespace

Outline outlineOf(const ScriptLines& lines) {
  Outline outline;
  outline.kinds.reserve(lines.count());
  LineCursor cursor = lines.cursor();
  Line line;
  bool more = cursor.next(line);
  for (; more && line.text != "ENTRY"; more = cursor.next(line)) {
    if (isComment(line.text)) {
      outline.kinds.push_back(LineKind::comment);
    } else if (!outlineBlock(cursor, line, outline)) {
      return outline;
    }
  }
  if (!more) return outline;
  outline.entry = line.number;
  outline.kinds.push_back(LineKind::entry);
  while (cursor.next(line)) outline.kinds.push_back(statementKind(line.text));
  return outline;
}

}  // namespace trundlet
