// The structure of a script as the translator reads it: its definition
// blocks, its ENTRY line, and the kind and block depth of each line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <trundlet/status.h>

namespace trundlet {

// What the translator makes of a line, in the order of its tests.
enum class LineKind {
  comment,     // "$...", or a first line "#!..." in a file that begins so: nothing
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
  Status status = Status::ok;  // or outOfMemory, with nothing else filled in
  std::vector<Block> blocks;
  std::size_t entry = 0;        // the ENTRY line, or 0 when there is none
  std::vector<LineKind> kinds;  // the kind of line n at index n - 1
  // The block depth of line n at index n - 1: a definition block's body is
  // one level in; IF, ELSEIF, ELSE and WHILE lines open a level and block
  // ends close one, never below the level the block's body started at;
  // header, ENDDEF and ENTRY lines and comments outside blocks stand at 0.
  std::vector<std::size_t> depths;
};

// The structure of `bytes` as the translator reads it; never changes the translation.
Outline outline(std::string_view bytes);

// The result of re-indenting: the text, or the status that kept it from being made.
struct Reindented {
  Status status = Status::ok;  // or outOfMemory
  std::string text;
};

// `bytes` with the leading tabs of lines `first` to `last` (counted from 1,
// both included) replaced by their depth in tabs (at most 64, so that a
// script whose blocks are never closed does not grow without bound). A line
// that holds nothing but tabs before its line end (a carriage return and a
// line feed, or either) loses its tabs; a last line of tabs alone keeps
// them, as it would vanish without them. Every other byte, leading spaces
// included, stays as it is. The translator removes every tab before it reads
// a line, so the result always translates exactly as `bytes` do.
Reindented reindent(std::string_view bytes, std::size_t first = 1, std::size_t last = SIZE_MAX);

// Receives a re-indented text a piece at a time, in order.
class ReindentReceiver {
 public:
  // Takes `piece`, which follows the pieces before it; false to stop.
  virtual bool take(std::string_view piece) = 0;

 protected:
  ~ReindentReceiver() = default;
};

// The most bytes of a piece that `reindent` hands on through its buffer.
inline constexpr std::size_t kReindentPiece = std::size_t{1} << 20;

// Re-indents `bytes` as the function above does, handing the text to
// `receiver` in pieces, so that a large result is never held whole: through
// one buffer of kReindentPiece bytes, and a longer line's own bytes after
// its tabs. The status is ok, unwritable when the receiver stopped (nothing
// more is handed on), or outOfMemory.
Status reindent(std::string_view bytes, ReindentReceiver& receiver, std::size_t first = 1,
                std::size_t last = SIZE_MAX);

}  // namespace trundlet
