// What the line kinds tell as they translate a line, beyond its C++ and its
// reports: where its keyword, its call and that call's arguments, a header's
// parameters, its escapes and the parts of an assignment are.
// The scans take a Facts policy by value: the translation's, NoFacts, is
// empty and tells nothing, so that the build path pays nothing for it; the
// facts' path (facts.cpp) passes Observed, which tells a LineObserver.
// Positions count in the line as the scans see it, tabs removed.
#pragma once

#include <cstddef>

#include <trundlet/outline.h>

namespace trundlet {

// Receives what the scans find in the line being translated.
class LineObserver {
 public:
  // The kind of the line, as the dispatch decides it.
  virtual void kind(LineKind kind) = 0;
  // A keyword line's keyword ends at `end`, and what the line copies after
  // it starts at `copied` (its condition, or the plain copy of WAIT and TOSS).
  virtual void keyword(std::size_t end, std::size_t copied) = 0;
  // A header line's function name, [begin, end): it follows in the C++.
  virtual void definition(std::size_t begin, std::size_t end) = 0;
  // A call whose "F_" is at `at` and whose name ends at `end`: the name follows in the C++.
  virtual void call(std::size_t at, std::size_t end) = 0;
  // The name of the definition or call just told is in the C++ now.
  virtual void named() = 0;
  // The list after that name (a call's arguments, a header's parameters)
  // starts at `at`; a space at `at` of it separates two of them, and the
  // C++ writes a comma there; a header's "]" at `at` ends a parameter's type,
  // and the C++ writes the space before its name there; the list ends at `at`.
  virtual void listStart(std::size_t at) = 0;
  virtual void separator(std::size_t at) = 0;
  virtual void typeEnd(std::size_t at) = 0;
  virtual void listEnd(std::size_t at) = 0;
  // The escape whose "@" is at `at`: its letter, and whether it stands for anything.
  virtual void escape(std::size_t at, char letter, bool known) = 0;
  // An assignment: its value from `value` to where the value scan ended,
  // `valueEnd`, and its target from `target` (the first arrow ends there).
  virtual void assignment(std::size_t value, std::size_t valueEnd, std::size_t target) = 0;

 protected:
  ~LineObserver() = default;
};

// The translation's policy: nothing to tell.
struct NoFacts {
  void kind(LineKind) const {}
  void keyword(std::size_t, std::size_t) const {}
  void definition(std::size_t, std::size_t) const {}
  void call(std::size_t, std::size_t) const {}
  void named() const {}
  void listStart(std::size_t) const {}
  void separator(std::size_t) const {}
  void typeEnd(std::size_t) const {}
  void listEnd(std::size_t) const {}
  void escape(std::size_t, char, bool) const {}
  void assignment(std::size_t, std::size_t, std::size_t) const {}
};

// The facts' policy: everything to `observer`.
struct Observed {
  LineObserver* observer;
  void kind(LineKind kind) const { observer->kind(kind); }
  void keyword(std::size_t end, std::size_t copied) const { observer->keyword(end, copied); }
  void definition(std::size_t begin, std::size_t end) const { observer->definition(begin, end); }
  void call(std::size_t at, std::size_t end) const { observer->call(at, end); }
  void named() const { observer->named(); }
  void listStart(std::size_t at) const { observer->listStart(at); }
  void separator(std::size_t at) const { observer->separator(at); }
  void typeEnd(std::size_t at) const { observer->typeEnd(at); }
  void listEnd(std::size_t at) const { observer->listEnd(at); }
  void escape(std::size_t at, char letter, bool known) const {
    observer->escape(at, letter, known);
  }
  void assignment(std::size_t value, std::size_t valueEnd, std::size_t target) const {
    observer->assignment(value, valueEnd, target);
  }
};

}  // namespace trundlet
