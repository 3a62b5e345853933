// The facts of each line of a script, as its translation finds them: what
// kind of line it is, the C++ written for it, the call written there, each
// escape, the parts of an assignment, and the block it belongs to. A tool
// that needs to know something about a line asks these; they come from the
// scans that translate, so they never disagree with the translation.
//
// Every position counts bytes of the file's own line, from 0, tabs included:
// a tool maps it to its own positions (columns, UTF-16 units) without
// knowing that the translator removes the tabs before it reads a line. A
// span takes the tabs that the translator removed within it ("F_PR<tab>INT"
// is one name, over the tab), and one that runs to the end of the line
// takes the tabs there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <trundlet/outline.h>
#include <trundlet/status.h>

namespace trundlet {

// Bytes [begin, end) of a line.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const Span& other) const { return begin == other.begin && end == other.end; }
};

// An escape where the translation reads one: "@" and the letter after it,
// in a call statement's arguments or an assignment's value.
struct Escape {
  std::size_t at = 0;        // the "@"
  std::size_t letterAt = 0;  // the letter; the line's size for an "@" that ends the line
  char letter = '\0';        // code 0 for an "@" that ends the line
  bool known = false;        // "@A" (an "@") or "@_" (a space); any other letter is reported
  char stands = '\0';        // what the C++ holds in its place: "@", a space, or code 0 for nothing
};

// A parameter of a header line, as the function head writes it.
struct Parameter {
  Span span;         // as written: "[int]a"
  Span nameSpan;     // its name, after its last "]"; the whole parameter when it has none
  std::string cpp;   // what the head writes for it: "int a"
  std::string name;  // its name there: "a"
};

// A function's name where the translation writes one: the function that a
// call statement or a call expression calls, or that a header line defines.
struct FunctionName {
  std::string name;       // as it stands in the C++
  Span span;              // a call's "F_" and name, or a header line's name
  std::size_t cppAt = 0;  // where `name` starts in the line's `cpp`
  // The list after the name, a call's arguments or a header's parameters:
  // from just past the space that ends the name to where the list ends (a
  // call expression's arrow, else the end of the line); empty, at the
  // name's end, when no space follows the name.
  Span list;
  // A call's arguments, as the translation separates them: each space of
  // the list between two (the C++'s comma). None when the list is empty.
  std::vector<Span> arguments;
  std::vector<Parameter> parameters;  // a header's, separated the same way
};

// A literal in what a line copies into its C++ (a condition, a WAIT or TOSS
// value, a call's arguments, an assignment's value), as C++ reads it there.
struct Literal {
  enum class Kind { string, character, number };
  Span span;
  Kind kind = Kind::number;
};

// Why an invalid line has no kind, as the tests of a line's kind find it:
// the first of these that holds, in this order.
enum class Slip {
  none,            // the line has a kind
  empty,           // nothing on it
  carriageReturn,  // it ends with a carriage return (a Windows line end)
  leadingSpace,    // a space first
  enddefOutside,   // ENDDEF in the main section
  entryAgain,      // ENTRY inside a block, or a second one
  keywordAlone,    // a keyword that takes a value, alone: "IF"
  lowerCase,       // a keyword not in upper case: "if a=b", "endif"
  noTarget,        // a value and the arrow, and nothing after it
  typedValue,      // "[" first, and no arrow
  trailingSpace,   // a block end or ENDDEF with spaces after it
  unknown,         // nothing that a kind of line starts with
};

// What gives an invalid line a kind: `text` in place of `span`. Only where
// the mended line is a statement of the kind that was meant; a line mended
// so may still need its indent made again (leadingSpace removes the spaces
// and leaves the tabs).
struct Mend {
  Span span;
  std::string_view text;
};

struct LineFacts {
  std::size_t number = 0;  // counted from 1
  std::size_t start = 0;   // where the line starts in the script's bytes
  std::size_t size = 0;    // its bytes, tabs included, without its line feed
  LineKind kind = LineKind::invalid;
  std::size_t block = 0;  // its definition block (header to ENDDEF), counted from 1; 0 for none
  std::size_t depth = 0;  // its block depth, as Outline::depths
  // The first line that ends with a carriage return: the translation
  // reports the script's Windows line ends once, here.
  bool windowsLineEnd = false;
  // The line's carriage return before its line feed (tabs may follow it),
  // which a Windows line end leaves; none when it has none.
  std::optional<std::size_t> carriageReturn;
  // An invalid line's slip, the keyword it was meant to be ("IF", for
  // keywordAlone and lowerCase; empty otherwise), and its mend, if any.
  Slip slip = Slip::none;
  std::string_view meant;
  std::optional<Mend> mend;
  // The C++ that the translation writes for the line, without "#line"
  // directives: its fragment; for a header line its function head and a
  // line feed, "}\n" for ENDDEF, the opening of main for ENTRY; nothing for
  // a comment.
  std::string cpp;
  std::optional<FunctionName> call;        // the call written for this line, if any
  std::optional<FunctionName> definition;  // a header line's function
  std::vector<Escape> escapes;             // in the order the translation reads them
  // A keyword line's keyword ("IF", without its space), a block end, ENDDEF
  // or ENTRY; and what a keyword line copies after it, its condition or its
  // value. Empty for other kinds.
  Span keyword, copied;
  std::vector<Literal> literals;  // in line order, when FactsOptions::literals
  // An assignment's parts: the value as far as the translation reads it
  // (up to the arrow; past it when an escape takes the arrow's first
  // space; to a byte of code 20, which ends it), the first arrow, and the
  // target from the arrow's end to the end of the line. Empty for other kinds.
  Span value, arrow, target;
};

// What a walk over the facts gathers. Lines outside [first, last] (counted
// from 1) get their number, place, kind, block and depth only, which costs
// no translation; `cpp` false leaves out the C++ of every line.
struct FactsOptions {
  std::size_t first = 1;
  std::size_t last = SIZE_MAX;
  bool cpp = true;
  bool literals = false;
};

struct Facts {
  Status status = Status::ok;  // or outOfMemory, with nothing else filled in
  std::vector<LineFacts> lines;
  // What the translation writes after the last line's C++: the close of a
  // block that the script leaves open, main's opening when there is no
  // ENTRY, and main's close. The prelude, then each line's `cpp`, then this,
  // are the generated file without its "#line" directives.
  std::string ending;
};

// A keyword as the translation tests it: the kind of line it makes, and the
// text that the line begins with ("IF ", with the space that must follow
// it; "ELSE") or that is the whole line ("ENDIF", "ENDDEF", "ENTRY").
struct Keyword {
  LineKind kind;
  std::string_view text;
  bool wholeLine;
};

// Every keyword, in the order the translation tests them; ENDDEF and ENTRY last.
const std::vector<Keyword>& keywords();

// An escape that stands for something: its letter, and what it gives.
struct KnownEscape {
  char letter;
  char stands;
};

// The escapes that stand for something ("@A" an "@", "@_" a space).
const std::vector<KnownEscape>& knownEscapes();

// The kind that a line of a definition block's body or of the main section
// has, as the translation's dispatch decides it (so never a header, ENDDEF
// or ENTRY): `line` without its tabs.
LineKind statementKindOf(std::string_view line);

// The facts of every line of `bytes`, in order. The walk reads `bytes` where
// they are, making no copy of them: they stay unchanged until it returns.
Facts lineFacts(std::string_view bytes, const FactsOptions& options = {});

// The same, one line at a time, for a script too large to hold every line's
// facts: `visit` sees each line's once, in order, and keeps a copy of what
// it needs. Returns ok, or outOfMemory.
Status eachLineFacts(std::string_view bytes, const std::function<void(const LineFacts&)>& visit,
                     const FactsOptions& options = {});

}  // namespace trundlet
