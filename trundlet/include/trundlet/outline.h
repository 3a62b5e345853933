// The structure of a script as the translator reads it: its definition
// blocks, its ENTRY line and the kind of each line. The language server and
// the formatter read it; the translation never does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trundlet {

class ScriptLines;

// What the translator makes of a line, in the order of its tests.
enum class LineKind {
  comment,     // "$...": nothing
  header,      // the header line of a definition block
  enddef,      // "ENDDEF", closing a block
  entry,       // "ENTRY", starting the main section
  assignment,  // holds the arrow " -> " with something after it
  call,        // "F_NAME args"
  blockEnd,    // ENDIF, ENDELSEIF, ENDELSE, ENDWHILE
  ifLine,      // "IF cond"
  elseIfLine,  // "ELSEIF cond"
  elseLine,    // "ELSE..."
  whileLine,   // "WHILE cond"
  wait,        // "WAIT n"
  toss,        // "TOSS value"
  invalid,     // none of the above: reported, gives an empty line
};

// One definition block: its header and ENDDEF lines (counted from 1; enddef
// is 0 when the script ends first) and its function's name, which starts at
// `namePosition` in the header line without its tabs.
struct Block {
  std::size_t header = 0;
  std::size_t enddef = 0;
  std::string name;
  std::size_t namePosition = 0;
};

struct Outline {
  std::vector<Block> blocks;
  std::size_t entry = 0;        // the ENTRY line, or 0 when there is none
  std::vector<LineKind> kinds;  // the kind of line n at index n - 1
};

// The outline of `lines`, walked as the translator walks them.
Outline outlineOf(const ScriptLines& lines);

}  // namespace trundlet
