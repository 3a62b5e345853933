// A script read whole into one buffer. Its tabs are removed in place as its
// lines are shown, and its lines are then walked as views of the buffer,
// each with its number, so that no line is ever copied.
//
// A line loses its tabs within its own bytes: what is left moves to the end,
// next to its line feed, and tabs fill the place it leaves, where a line
// cannot have any. So no other line moves, and a line indented with tabs
// does not move at all.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "display.h"
#include "text.h"

namespace trundlet {

// Walks the lines of a split script, from the first to the last.
class LineCursor {
 public:
  LineCursor(const char* begin, const char* end) : at_(begin), end_(end) {}
  // Moves to the next line; false after the last.
  bool next(Line& line) {
    if (at_ == end_) return false;
    const char* start = at_;
    while (*start == '\t') ++start;  // where removed tabs were; every line ends in a line feed
    const void* feed = std::memchr(start, '\n', static_cast<std::size_t>(end_ - start));
    line.text = std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(feed) - start));
    line.number = ++number_;
    line.tabbed = start != at_;
    at_ = static_cast<const char*>(feed) + 1;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
  std::size_t number_ = 0;
};

// The lines of a split script: as many walks over them as wanted.
class ScriptLines {
 public:
  ScriptLines(const char* begin, const char* end, std::size_t count)
      : begin_(begin), end_(end), count_(count) {}
  LineCursor cursor() const { return LineCursor(begin_, end_); }
  std::size_t count() const { return count_; }

 private:
  const char* begin_;
  const char* end_;
  std::size_t count_;
};

class Script {
 public:
  // Reads the open file `fd` to its end; false, with errno set, when a read fails.
  bool read(int fd);
  // Takes `bytes` as the whole file.
  void assign(std::string_view bytes);

  // Removes every tab and shows each line, without its tabs, on `display`;
  // returns the lines, valid while the script lives and is not read again.
  // A last line without a line feed is a line like the others.
  ScriptLines split(Display& display);

 private:
  // Makes room for `more` bytes after the ones held.
  void reserve(std::size_t more);

  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace trundlet
